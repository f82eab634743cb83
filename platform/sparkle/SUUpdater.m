#import "SUUpdater.h"
#import "SUAppcast.h"
#import "SUAppcastItem.h"
#import "SUStandardVersionComparator.h"

/* The host's messages. The class is only looked up by name at run time: a
   compile-time reference would leave an undefined class symbol in this
   module, and the bundle would not load. */
@interface NSObject (LumetraUpdateHostMessages)
+ (void) fetchFeedAtURL: (NSURL *)url forUpdater: (id)updater;
+ (void) showUpdateAlert: (NSDictionary *)alert;
@end

static SUUpdater *sharedUpdater = nil;

static id InfoValue(NSString *key)
{
  id value = [[[NSBundle mainBundle] infoDictionary] objectForKey: key];
  if (![value isKindOfClass: [NSString class]] || [value length] == 0)
    return nil;
  return value;
}

static NSString *ApplicationName(void)
{
  NSString *name = InfoValue(@"CFBundleName");
  if (name == nil)
    name = [[[NSBundle mainBundle] executablePath] lastPathComponent];
  if ([name length] == 0)
    name = [[NSProcessInfo processInfo] processName];
  return name;
}

static NSString *CurrentDisplayVersion(void)
{
  NSString *version = InfoValue(@"CFBundleShortVersionString");
  return version != nil ? version : InfoValue(@"CFBundleVersion");
}

/* A link is shown only when it is a secure web address of sensible length. */
static BOOL IsShownLink(NSString *link)
{
  if (link == nil || [link length] > 2048)
    return NO;
  NSURL *url = [NSURL URLWithString: link];
  return [[[url scheme] lowercaseString] isEqualToString: @"https"] && [[url host] length] > 0;
}

static NSString *const InvalidFeed = @"The update information is not a valid feed.";
static NSString *const FetchNotStarted = @"The request for the update feed could not be started.";

@implementation SUUpdater

+ (id) sharedUpdater
{
  @synchronized (self)
    {
      if (sharedUpdater == nil)
        sharedUpdater = [[SUUpdater alloc] init];
    }
  return sharedUpdater;
}

- (void) dealloc
{
  [feedURL release];
  [super dealloc];
}

- (NSURL *) feedURL
{
  return feedURL;
}

- (void) setFeedURL: (NSURL *)url
{
  [url retain];
  [feedURL release];
  feedURL = url;
}

- (BOOL) automaticallyChecksForUpdates { return automaticallyChecksForUpdates; }
- (void) setAutomaticallyChecksForUpdates: (BOOL)flag { automaticallyChecksForUpdates = flag ? YES : NO; }
- (BOOL) automaticallyDownloadsUpdates { return automaticallyDownloadsUpdates; }
- (void) setAutomaticallyDownloadsUpdates: (BOOL)flag { automaticallyDownloadsUpdates = flag ? YES : NO; }

- (void) showAlertOfKind: (NSString *)kind title: (NSString *)title text: (NSString *)text
{
  Class host = NSClassFromString(@"LumetraUpdateHost");
  if (host == Nil)
    {
      NSLog(@"Software update: no update host to show \"%@\" (%@).", title, kind);
      return;
    }
  [host showUpdateAlert: [NSDictionary dictionaryWithObjectsAndKeys:
    kind, @"kind", title, @"title", text, @"text", nil]];
}

- (void) showErrorWithCause: (NSString *)cause
{
  [self showAlertOfKind: @"error"
                  title: @"Update Error"
                   text: [NSString stringWithFormat:
    @"The update information could not be retrieved. %@", cause]];
}

/* Why the feed address cannot be fetched; nil when it can. Only a secure
   address is asked: what the feed says is shown to the user. */
- (NSString *) feedURLProblem
{
  if (feedURL == nil)
    return @"No update feed is set.";
  if (![[[feedURL scheme] lowercaseString] isEqualToString: @"https"])
    return @"The update feed must use HTTPS.";
  return nil;
}

- (void) checkForUpdates: (id)sender
{
  if (waitingForFeed)
    return;
  NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
  NSString *problem = [self feedURLProblem];
  if (problem != nil)
    {
      [self showErrorWithCause: problem];
    }
  else
    {
      Class host = NSClassFromString(@"LumetraUpdateHost");
      if (host == Nil)
        {
          /* Without the host there is no way to the screen either: the
             application tells the user (it knows the host is missing). */
          NSLog(@"Software update: no update host; the feed was not checked.");
        }
      else
        {
          /* Set first: the host may answer before it returns. */
          waitingForFeed = YES;
          @try
            {
              [host fetchFeedAtURL: feedURL forUpdater: self];
            }
          @catch (NSException *exception)
            {
              NSLog(@"Software update: asking for the feed raised %@.", [exception name]);
              if (waitingForFeed)
                {
                  waitingForFeed = NO;
                  [self showErrorWithCause: FetchNotStarted];
                }
            }
        }
    }
  [pool release];
}

/* The alert for a feed the server sent. "Up to date" needs a real feed:
   a channel with no items counts, items that all lack a usable version do
   not. */
- (void) reportFeed: (NSData *)body
{
  SUAppcast *appcast = [[[SUAppcast alloc] init] autorelease];
  if (![appcast readData: body])
    {
      [self showErrorWithCause: InvalidFeed];
      return;
    }
  SUAppcastItem *newest = [appcast newestItem];
  if (newest == nil && [appcast itemCount] > 0)
    {
      [self showErrorWithCause: InvalidFeed];
      return;
    }
  NSString *current = InfoValue(@"CFBundleVersion");
  if (current == nil)
    {
      [self showErrorWithCause: @"The running version is not known."];
      return;
    }
  NSString *name = ApplicationName();
  NSString *shown = CurrentDisplayVersion();
  if (newest != nil
      && [[SUStandardVersionComparator defaultComparator]
           compareVersion: [newest versionString] toVersion: current] == NSOrderedDescending)
    {
      NSString *text = [NSString stringWithFormat: @"%@ %@ is available; you have %@.",
        name, [newest displayVersionString], shown];
      if (IsShownLink([newest linkString]))
        text = [text stringByAppendingFormat: @"\n%@", [newest linkString]];
      [self showAlertOfKind: @"available"
                      title: [NSString stringWithFormat: @"A new version of %@ is available", name]
                       text: text];
    }
  else
    {
      [self showAlertOfKind: @"upToDate"
                      title: @"You're up to date"
                       text: [NSString stringWithFormat:
        @"%@ %@ is the newest version available.", name, shown]];
    }
}

- (void) feedFetchDidFinish: (NSDictionary *)answer
{
  if (!waitingForFeed)
    return;
  waitingForFeed = NO;
  NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
  @try
    {
      id error = [answer objectForKey: @"error"];
      id status = [answer objectForKey: @"status"];
      id body = [answer objectForKey: @"body"];
      if (error != nil)
        {
          [self showErrorWithCause: [error isKindOfClass: [NSString class]]
            ? error : @"The server could not be reached."];
        }
      else if (![status isKindOfClass: [NSNumber class]])
        {
          [self showErrorWithCause: @"The server did not answer."];
        }
      else if ([status longLongValue] != 200)
        {
          [self showErrorWithCause: [NSString stringWithFormat:
            @"The update server answered with status %lld.", [status longLongValue]]];
        }
      else
        {
          [self reportFeed: [body isKindOfClass: [NSData class]] ? body : nil];
        }
    }
  @catch (NSException *exception)
    {
      /* Whatever the feed holds, the check ends in one alert and the
         application runs on. The reason may quote the feed: not logged. */
      NSLog(@"Software update: reading the feed raised %@.", [exception name]);
      [self showErrorWithCause: InvalidFeed];
    }
  [pool release];
}

@end
