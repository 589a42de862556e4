// The platform library opens its modules as the program's driver factory
// does: each display from its module, and a module it cannot use refused
// with the reason, never called.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/scoped_environment.h"
#include "drivers/create_driver.h"
#include "modules/module_loader.h"
#include "support/x_server_suite.h"

namespace vwm {
namespace {

// A null result alone would not tell the refusals apart, so each case also pins the text in `why`.
// The three names stand for different failures: no such file, a shared object without the
// requested table, and a table that states another interface number (kModuleAbi + 1).
TEST(ModuleLoader, RefusesWhatIsNoModuleOfThisProgramWithTheReason) {
    struct Case {
        const char* name;
        const char* reason;
    };
    const Case cases[] = {
        {"test-absent", "libvantrel-test-absent.so: cannot open shared object file"},
        {"test-tableless", "libvantrel-test-tableless.so is no test-tableless module of this program"},
        {"test-stale", "libvantrel-test-stale.so was built for another version of this program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_EQ(open_module(c.name, "vwm_display_module", &why), nullptr);
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

class DriverFactoryTest : public testing::XServerSuite<> {
  protected:
    // The scale is fixed at 1 for SDL and left unset for the other kinds, which then go through
    // the factory with no scale given.
    Settings settings(DriverKind kind) const {
        Settings s;
        s.driver = kind;
        s.screen = Size{64, 64};
        s.scale = kind == DriverKind::Sdl ? std::optional<int>(1) : std::nullopt;
        return s;
    }
};

TEST_F(DriverFactoryTest, OpensEachDisplayFromItsModule) {
    // Set before a driver is created, because the X client library and SDL look up DISPLAY when
    // they connect.
    const ScopedEnvironment display("DISPLAY", server_->display().c_str());
    const ScopedEnvironment wayland("WAYLAND_DISPLAY", nullptr);
    struct Case {
        DriverKind kind;
        bool blocks;  // a person drives it
    };
    for (const Case& c :
         {Case{DriverKind::Headless, false}, Case{DriverKind::Sdl, true}, Case{DriverKind::X11, true}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        std::string error;
        const auto driver = create_driver(settings(c.kind), {}, &error);
        // Must be an ASSERT: the next line dereferences the driver.
        ASSERT_TRUE(driver) << error;
        EXPECT_EQ(driver->blocks(), c.blocks);
    }
}

TEST_F(DriverFactoryTest, ADisplayThatCannotBeOpenedIsOneLineNamingTheHeadlessSetting) {
    // Both variables name displays that do not exist, so a kind that can use either one, as SDL
    // can, finds nothing to fall back on.
    const ScopedEnvironment display("DISPLAY", ":4321");  // nothing listens there
    const ScopedEnvironment wayland("WAYLAND_DISPLAY", "vwm-test-nothing-here");
    for (const DriverKind kind : {DriverKind::Sdl, DriverKind::X11, DriverKind::Wayland}) {
        SCOPED_TRACE(static_cast<int>(kind));
        std::string error;
        EXPECT_FALSE(create_driver(settings(kind), {}, &error));
        EXPECT_NE(error.find("VWM_DRIVER=headless"), std::string::npos) << error;
        // The message must be a single line without even a trailing newline.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace vwm
