#include <gtest/gtest.h>

#include "engine/serial/NrbfReader.h"
#include "tests/engine/serial/GraphTools.h"
#include "tests/engine/serial/TestSchema.h"
#include "tests/interop/MonoPeer.h"

using namespace engine::nrbf;

namespace {

class MonoInterop : public testing::Test {
protected:
    static void SetUpTestSuite() { build_error_ = interop::BuildPeer(); }
    void SetUp() override { ASSERT_EQ(build_error_, ""); }
    static inline std::string build_error_;
};

std::string Path(const char* name) { return interop::Dir() + "/" + name; }

}  // namespace

TEST_F(MonoInterop, WeReadWhatMonoWritesAndMonoReadsWhatWeWriteWithEveryFieldEqual) {
    ASSERT_EQ(interop::RunPeer({"sample", Path("mono.kestrow"), Path("mono.dump")}), 0);
    std::string bytes = interop::Slurp(Path("mono.kestrow"));
    std::string mono_dump = interop::Slurp(Path("mono.dump"));
    ASSERT_FALSE(mono_dump.empty());
    Schema schema = test::SaveSchema();
    Graph g;
    Error e;
    ASSERT_TRUE(Reader::Read(bytes, schema, g, e)) << e.Text();
    EXPECT_EQ(test::Dumper(g).Root(), mono_dump);

    // Our writer's copy goes back to Mono, which must see the same objects.
    std::string ours = test::Copier(g).Copy();
    EXPECT_EQ(ours, bytes);
    interop::Spill(Path("ours.kestrow"), ours);
    ASSERT_EQ(interop::RunPeer({"dump", Path("ours.kestrow"), Path("ours.dump")}), 0);
    EXPECT_EQ(interop::Slurp(Path("ours.dump")), mono_dump);
}
