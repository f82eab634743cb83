// AppKit's string drawing and measuring additions to NSString, which this
// platform lacks, over Qt: they draw into Graphics::Current() in the GUI
// layer's default font and the context's foreground colour. The attribute
// dictionary is accepted and not read.
#pragma once

namespace AppKit {

// Adds "drawAtPoint:withAttributes:", "drawInRect:withAttributes:",
// "drawWithRect:options:attributes:", "sizeWithAttributes:" and
// "boundingRectWithSize:options:attributes:" to NSString. Once, from
// RegisterAdditions().
void RegisterStringDrawing();

}  // namespace AppKit
