// The one registration table: every script function of the library, in registration order.
// Static initialisation constructs the Primitives in the order written here.
#include "host/script/value.h"
