/* Orders version texts: numbers by value, words by their bytes, a number
   above a word; see -compareVersion:toVersion:. */
#import <Foundation/Foundation.h>

@interface SUStandardVersionComparator : NSObject
+ (SUStandardVersionComparator *) defaultComparator;
/* A version is a row of parts: runs of digits (numbers) and runs of any
   other characters (words); ".", "-", "_" and "+" only separate parts.
   When one side runs out, trailing zero numbers on the other change
   nothing; a word there makes the shorter version the higher (1.0 is above
   1.0b1), a non-zero number makes it the lower. nil counts as "". */
- (NSComparisonResult) compareVersion: (NSString *)versionA
                            toVersion: (NSString *)versionB;
@end
