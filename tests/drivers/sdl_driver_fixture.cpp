/*
 * Gives storage to the X server pointer the suite's tests share.
 */
#include "sdl_driver_fixture.h"

namespace vwm {

std::unique_ptr<testing::XServer> SdlDriverTest::server_;

}  // namespace vwm
