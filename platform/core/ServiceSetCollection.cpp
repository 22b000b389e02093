#include "host/script/ServiceSetCollection.h"

// The services a module may ask the host for; none are offered yet.
class VELServiceSetCollection {};

VELServiceSetCollection& VELServiceSetCollection3DIvuzidApplication::GetServiceSetCollection() {
    static VELServiceSetCollection collection;
    return collection;
}
