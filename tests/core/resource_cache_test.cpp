// The loader's word on malformed resources: the operation still fails (the
// resource is missing), and one line says which resource and what is wrong.
#include "core/resource_cache.h"

#include <gtest/gtest.h>

#include "resources/embedded_resources.h"
#include "resources/resource_types.h"

namespace vwm {
namespace {

// Copies the embedded resource so that a test can damage its own bytes. If the resource is
// missing, the expectation fails and an empty vector comes back, so the null pointer is not
// followed.
std::vector<std::uint8_t> program_bytes(std::uint16_t type, std::uint16_t id) {
    const res::Resource* r = res::embedded_resources().find(type, id);
    EXPECT_NE(r, nullptr) << type << " " << id;
    return r ? std::vector<std::uint8_t>(r->bytes.begin(), r->bytes.end()) : std::vector<std::uint8_t>{};
}

// The minimum keeps resize from growing a shorter resource, which would pad it with zeros instead
// of cutting it.
std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t keep) {
    bytes.resize(std::min(keep, bytes.size()));
    return bytes;
}

class ResourceCacheProblems : public ::testing::Test {
  protected:
    // Builds a container from the list, parses it back and puts a new cache over the table. The
    // cache's callback collects each reported line in said_, including those reported while the
    // cache is being constructed.
    void load(std::vector<res::ResourceData> resources) {
        container_ = res::build_resource_container(resources);
        auto parsed = res::ResourceTable::parse(container_);
        ASSERT_TRUE(parsed);
        table_ = std::move(parsed).value();
        cache_ = std::make_unique<ResourceCache>(table_,
                                                 [this](const std::string& line) { said_.push_back(line); });
    }
    std::vector<std::uint8_t> container_;
    res::ResourceTable table_;
    std::unique_ptr<ResourceCache> cache_;
    std::vector<std::string> said_;
};

TEST_F(ResourceCacheProblems, EachMalformedResourceIsNamedOnceWithWhatIsWrong) {
    const res::LoadFlags preload{.preload = true};
    // Three resources are bad: two templates cut short and a pointer of five bytes. Dialog 901
    // holds the uncut bytes of dialog 900, to show that a good resource still loads beside them.
    load({
        {res::RT_MENU, 100, preload, cut(program_bytes(res::RT_MENU, 100), 30)},
        {res::RT_DIALOG, 900, {}, cut(program_bytes(res::RT_DIALOG, 900), 40)},
        {res::RT_POINTER, 100, {}, {'B', 'A', 1, 2, 3}},
        {res::RT_DIALOG, 901, {}, program_bytes(res::RT_DIALOG, 900)},
    });
    // A preloaded one is said when the window manager starts.
    ASSERT_EQ(said_.size(), 1u);
    // rfind with position 0 can match at the start alone, so this tests the beginning of the line.
    // The byte offset that follows is left open.
    EXPECT_EQ(said_[0].rfind("RT_MENU (3) id 100: menu template bad at byte ", 0), 0u) << said_[0];
    // The second round asks for the same resources again: the answers must not change and no
    // further line may appear.
    for (int ask = 0; ask < 2; ++ask) {
        EXPECT_EQ(cache_->menu(100), nullptr);
        EXPECT_EQ(cache_->dialog(900), nullptr);
        EXPECT_EQ(cache_->pointer(100), nullptr);
        EXPECT_NE(cache_->dialog(901), nullptr);
    }
    // One line came from the preloaded menu, then one each from dialog 900 and the pointer, in the
    // order they were first asked for.
    ASSERT_EQ(said_.size(), 3u) << "once each, however often asked for";
    EXPECT_EQ(said_[1].rfind("RT_DIALOG (4) id 900: dialog template bad at byte ", 0), 0u) << said_[1];
    EXPECT_EQ(said_[2].rfind("RT_POINTER (1) id 100: pointer bad at byte ", 0), 0u) << said_[2];
    for (const std::string& line : said_)
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

TEST_F(ResourceCacheProblems, GoodAndMissingResourcesSayNothing) {
    load({{res::RT_MENU, 100, {}, program_bytes(res::RT_MENU, 100)},
          {res::RT_POINTER, 100, {}, program_bytes(res::RT_POINTER, 100)}});
    EXPECT_NE(cache_->menu(100), nullptr);
    EXPECT_NE(cache_->pointer(100), nullptr);
    // An absent id gives nullptr just as a malformed one does; the difference is that nothing is
    // reported.
    EXPECT_EQ(cache_->menu(101), nullptr);
    EXPECT_EQ(cache_->dialog(900), nullptr);
    EXPECT_TRUE(said_.empty());
}

}  // namespace
}  // namespace vwm
