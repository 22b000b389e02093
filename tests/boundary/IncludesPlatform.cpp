// Built with the plug-in's include root by the test plugin_include_root_hides_the_platform,
// which expects it not to compile.
#include "platform/hoops/Database.h"
