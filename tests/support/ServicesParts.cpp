// Compiled into each test program that links the services (an interface source of
// lantu_testsupport_net, so the linker cannot drop it): every test context of that program starts
// with the services' parts, as the program's first services step installs them.

#include "TestContext.h"
#include "services/ServicesStartup.h"

namespace {

    [[maybe_unused]] const bool registered = (TestContext::addPartInstaller(&InstallServicesParts), true);

} // namespace
