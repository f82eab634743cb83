/* The updater: one per process. It checks the feed only when asked, through
   the host application's LumetraUpdateHost class, and tells the user what it
   found. It never downloads or installs anything, writes no file and sets
   no user default. */
#import <Foundation/Foundation.h>

@interface SUUpdater : NSObject
{
  NSURL *feedURL;
  BOOL automaticallyChecksForUpdates;
  BOOL automaticallyDownloadsUpdates;
  BOOL waitingForFeed;
}
/* Made on the first call and kept for the whole process. */
+ (id) sharedUpdater;

- (NSURL *) feedURL;
- (void) setFeedURL: (NSURL *)url;
/* Kept in memory only; NO at start. Nothing checks on its own. */
- (BOOL) automaticallyChecksForUpdates;
- (void) setAutomaticallyChecksForUpdates: (BOOL)flag;
- (BOOL) automaticallyDownloadsUpdates;
- (void) setAutomaticallyDownloadsUpdates: (BOOL)flag;

/* Asks the host to fetch the feed and returns at once; does nothing while a
   fetch is still waiting for the server. The sender is ignored. */
- (void) checkForUpdates: (id)sender;

/* The host's answer, on the main thread: "status" (NSNumber) and "body"
   (NSData) for an answer, "error" (NSString) for a failure. */
- (void) feedFetchDidFinish: (NSDictionary *)answer;
@end
