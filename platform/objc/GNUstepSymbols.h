/* GNUstep base's constants and functions, looked up in the loaded library at
   first use. A direct reference makes the linker record the library as
   needed at start, which is what objc::LoadFoundation() is there to avoid.
   Include after <Foundation/Foundation.h> (or after the declaration of the
   names used): each name below then stands for the library's own object,
   an lvalue of the declared type, so &name and calls work as before.
   tests/app/ClientNeeds.sh fails the build's checks when one is missed. */
#ifndef LUMETRA_GNUSTEP_SYMBOLS_H
#define LUMETRA_GNUSTEP_SYMBOLS_H

#ifdef __cplusplus
extern "C" {
#endif
/* The symbol's address in GNUstep base, which is loaded first if need be; a
   missing one ends the process. */
void* lumetra_foundation_symbol(const char* name);
#ifdef __cplusplus
}
#endif

/* The name, once looked up (the address never changes once loaded). */
#define LUMETRA_GNUSTEP_SYMBOL(name)                                              \
  (*({                                                                            \
    static __typeof__(name)* lumetra_cached;                                      \
    __typeof__(name)* lumetra_p = __atomic_load_n(&lumetra_cached, __ATOMIC_ACQUIRE); \
    if (lumetra_p == 0) {                                                         \
      lumetra_p = (__typeof__(name)*)lumetra_foundation_symbol(#name);            \
      __atomic_store_n(&lumetra_cached, lumetra_p, __ATOMIC_RELEASE);             \
    }                                                                             \
    lumetra_p;                                                                    \
  }))

/* Here the looked-up name is a function, so the macro yields the function itself through a pointer
   of its declared type, and a call such as NSGetSizeAndAlignment(type, &size, &align) compiles
   unchanged. The static cache sits in a statement expression, so each place in the source that
   uses a name has a cache of its own and can be written only inside a function body, not in a
   file-scope initialiser. */
#define NSGetSizeAndAlignment LUMETRA_GNUSTEP_SYMBOL(NSGetSizeAndAlignment)

/* These names are pointer variables in the library. Only the variable's address is cached; the
   string pointer in it is read again at each use. Two threads that meet an empty cache both do the
   look-up and store the same address, so no lock is needed. */
#define NSInvalidArgumentException LUMETRA_GNUSTEP_SYMBOL(NSInvalidArgumentException)
#define NSMallocException LUMETRA_GNUSTEP_SYMBOL(NSMallocException)

/* A macro is expanded only where its name is used, so a constant listed here costs nothing until
   code that mentions it runs. The linker does not check these names either: one the library does
   not export ends the process at its first use, not at build time. */
#define NSCocoaErrorDomain LUMETRA_GNUSTEP_SYMBOL(NSCocoaErrorDomain)
#define NSPOSIXErrorDomain LUMETRA_GNUSTEP_SYMBOL(NSPOSIXErrorDomain)
#define NSFilePathErrorKey LUMETRA_GNUSTEP_SYMBOL(NSFilePathErrorKey)
#define NSLocalizedDescriptionKey LUMETRA_GNUSTEP_SYMBOL(NSLocalizedDescriptionKey)
#define NSUnderlyingErrorKey LUMETRA_GNUSTEP_SYMBOL(NSUnderlyingErrorKey)

/* Each macro has the name of the variable it wraps. The preprocessor does not expand a name again
   inside its own expansion, so __typeof__ still sees the declared variable, and since the operand
   of __typeof__ is not evaluated, no reference is left for the linker. */
#define NSLocaleIdentifier LUMETRA_GNUSTEP_SYMBOL(NSLocaleIdentifier)
#define NSLocaleLanguageCode LUMETRA_GNUSTEP_SYMBOL(NSLocaleLanguageCode)
#define NSLocaleCountryCode LUMETRA_GNUSTEP_SYMBOL(NSLocaleCountryCode)
#define NSLocaleScriptCode LUMETRA_GNUSTEP_SYMBOL(NSLocaleScriptCode)
#define NSLocaleVariantCode LUMETRA_GNUSTEP_SYMBOL(NSLocaleVariantCode)
#define NSLocaleExemplarCharacterSet LUMETRA_GNUSTEP_SYMBOL(NSLocaleExemplarCharacterSet)
#define NSLocaleCalendar LUMETRA_GNUSTEP_SYMBOL(NSLocaleCalendar)
#define NSLocaleCollationIdentifier LUMETRA_GNUSTEP_SYMBOL(NSLocaleCollationIdentifier)
#define NSLocaleUsesMetricSystem LUMETRA_GNUSTEP_SYMBOL(NSLocaleUsesMetricSystem)
#define NSLocaleMeasurementSystem LUMETRA_GNUSTEP_SYMBOL(NSLocaleMeasurementSystem)
#define NSLocaleDecimalSeparator LUMETRA_GNUSTEP_SYMBOL(NSLocaleDecimalSeparator)
#define NSLocaleGroupingSeparator LUMETRA_GNUSTEP_SYMBOL(NSLocaleGroupingSeparator)
#define NSLocaleCurrencySymbol LUMETRA_GNUSTEP_SYMBOL(NSLocaleCurrencySymbol)
#define NSLocaleCurrencyCode LUMETRA_GNUSTEP_SYMBOL(NSLocaleCurrencyCode)
#define NSLocaleCollatorIdentifier LUMETRA_GNUSTEP_SYMBOL(NSLocaleCollatorIdentifier)
#define NSLocaleQuotationBeginDelimiterKey LUMETRA_GNUSTEP_SYMBOL(NSLocaleQuotationBeginDelimiterKey)
#define NSLocaleQuotationEndDelimiterKey LUMETRA_GNUSTEP_SYMBOL(NSLocaleQuotationEndDelimiterKey)
/* The name is spelled twice and both spellings must agree: the left one is what source code
   writes, the right one is the text given to the look-up. The backslash has to stay the last
   character of its line, or the definition ends there. */
#define NSLocaleAlternateQuotationBeginDelimiterKey \
  LUMETRA_GNUSTEP_SYMBOL(NSLocaleAlternateQuotationBeginDelimiterKey)
#define NSLocaleAlternateQuotationEndDelimiterKey LUMETRA_GNUSTEP_SYMBOL(NSLocaleAlternateQuotationEndDelimiterKey)

/* For NSURLNameKey the # operator gives the string "NSURLNameKey", taken before any expansion. The
   first pass through a use finds a null cache, looks that string up and stores the address; later
   passes take the address from the cache. &NSURLNameKey is therefore the address of the library's
   own variable. */
#define NSURLNameKey LUMETRA_GNUSTEP_SYMBOL(NSURLNameKey)
#define NSURLLocalizedNameKey LUMETRA_GNUSTEP_SYMBOL(NSURLLocalizedNameKey)
#define NSURLPathKey LUMETRA_GNUSTEP_SYMBOL(NSURLPathKey)
#define NSURLParentDirectoryURLKey LUMETRA_GNUSTEP_SYMBOL(NSURLParentDirectoryURLKey)
#define NSURLIsRegularFileKey LUMETRA_GNUSTEP_SYMBOL(NSURLIsRegularFileKey)
#define NSURLIsDirectoryKey LUMETRA_GNUSTEP_SYMBOL(NSURLIsDirectoryKey)
#define NSURLIsSymbolicLinkKey LUMETRA_GNUSTEP_SYMBOL(NSURLIsSymbolicLinkKey)
#define NSURLIsHiddenKey LUMETRA_GNUSTEP_SYMBOL(NSURLIsHiddenKey)
#define NSURLIsReadableKey LUMETRA_GNUSTEP_SYMBOL(NSURLIsReadableKey)
#define NSURLIsWritableKey LUMETRA_GNUSTEP_SYMBOL(NSURLIsWritableKey)
#define NSURLIsExecutableKey LUMETRA_GNUSTEP_SYMBOL(NSURLIsExecutableKey)
#define NSURLFileSizeKey LUMETRA_GNUSTEP_SYMBOL(NSURLFileSizeKey)
#define NSURLTotalFileSizeKey LUMETRA_GNUSTEP_SYMBOL(NSURLTotalFileSizeKey)
#define NSURLFileAllocatedSizeKey LUMETRA_GNUSTEP_SYMBOL(NSURLFileAllocatedSizeKey)
#define NSURLTotalFileAllocatedSizeKey LUMETRA_GNUSTEP_SYMBOL(NSURLTotalFileAllocatedSizeKey)
#define NSURLCreationDateKey LUMETRA_GNUSTEP_SYMBOL(NSURLCreationDateKey)
#define NSURLContentModificationDateKey LUMETRA_GNUSTEP_SYMBOL(NSURLContentModificationDateKey)
#define NSURLContentAccessDateKey LUMETRA_GNUSTEP_SYMBOL(NSURLContentAccessDateKey)
#define NSURLAttributeModificationDateKey LUMETRA_GNUSTEP_SYMBOL(NSURLAttributeModificationDateKey)
#define NSURLLinkCountKey LUMETRA_GNUSTEP_SYMBOL(NSURLLinkCountKey)
#define NSURLPreferredIOBlockSizeKey LUMETRA_GNUSTEP_SYMBOL(NSURLPreferredIOBlockSizeKey)
#define NSURLFileResourceIdentifierKey LUMETRA_GNUSTEP_SYMBOL(NSURLFileResourceIdentifierKey)
#define NSURLVolumeIdentifierKey LUMETRA_GNUSTEP_SYMBOL(NSURLVolumeIdentifierKey)
#define NSURLVolumeTotalCapacityKey LUMETRA_GNUSTEP_SYMBOL(NSURLVolumeTotalCapacityKey)
#define NSURLVolumeAvailableCapacityKey LUMETRA_GNUSTEP_SYMBOL(NSURLVolumeAvailableCapacityKey)
#define NSURLVolumeIsReadOnlyKey LUMETRA_GNUSTEP_SYMBOL(NSURLVolumeIsReadOnlyKey)
/* The value found under this key is one of the NSURLFileResourceType constants that follow, so
   those are compared with a result and not used as keys themselves. */
#define NSURLFileResourceTypeKey LUMETRA_GNUSTEP_SYMBOL(NSURLFileResourceTypeKey)
#define NSURLFileResourceTypeNamedPipe LUMETRA_GNUSTEP_SYMBOL(NSURLFileResourceTypeNamedPipe)
#define NSURLFileResourceTypeCharacterSpecial LUMETRA_GNUSTEP_SYMBOL(NSURLFileResourceTypeCharacterSpecial)
#define NSURLFileResourceTypeDirectory LUMETRA_GNUSTEP_SYMBOL(NSURLFileResourceTypeDirectory)
#define NSURLFileResourceTypeBlockSpecial LUMETRA_GNUSTEP_SYMBOL(NSURLFileResourceTypeBlockSpecial)
#define NSURLFileResourceTypeRegular LUMETRA_GNUSTEP_SYMBOL(NSURLFileResourceTypeRegular)
#define NSURLFileResourceTypeSymbolicLink LUMETRA_GNUSTEP_SYMBOL(NSURLFileResourceTypeSymbolicLink)
#define NSURLFileResourceTypeSocket LUMETRA_GNUSTEP_SYMBOL(NSURLFileResourceTypeSocket)
/* Any later appearance of these names is replaced, declarations included. A Foundation header
   first read after this point would have its extern declarations turned into expressions and fail
   to compile, which is why the include order matters. */
#define NSURLFileResourceTypeUnknown LUMETRA_GNUSTEP_SYMBOL(NSURLFileResourceTypeUnknown)

#endif
