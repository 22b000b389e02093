#pragma once

// The host's collection of service sets, opaque to plug-ins.
class VELServiceSetCollection;

class VELServiceSetCollection3DIvuzidApplication {
public:
    static VELServiceSetCollection& GetServiceSetCollection();
};
