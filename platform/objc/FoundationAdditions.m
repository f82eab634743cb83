/* The one installer of Foundation stand-ins. Each group of stand-ins lives in
   a .m file of its own with an install function called from here; methods are
   put in place with class_addMethod/class_replaceMethod rather than
   categories, since an object file that nothing references is dropped from a
   static library with its categories. */
#import <Foundation/Foundation.h>

void lumetra_install_path_additions(void);
void lumetra_install_locale_services(void);
void lumetra_install_string_additions(void);
void lumetra_install_file_services(void);
void lumetra_install_value_additions(void);
void lumetra_install_url_additions(void);

void lumetra_install_foundation_additions(void) {
  /* Installing runs before any pool exists, and the first use of a class
     (its +initialize) may autorelease. */
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  lumetra_install_path_additions();
  lumetra_install_locale_services();
  lumetra_install_string_additions();
  lumetra_install_file_services();
  lumetra_install_value_additions();
  lumetra_install_url_additions();
  [pool release];
}
