#pragma once

#include "host/core/Export.h"

// The host's collection of service sets, opaque to plug-ins.
class VELServiceSetCollection;

class DORV_HOST_API VELServiceSetCollection3DIvuzidApplication {
public:
    static VELServiceSetCollection& GetServiceSetCollection();
};
