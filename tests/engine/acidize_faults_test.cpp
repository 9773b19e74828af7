// Every write the append and the overwrite make, failed in turn (whole or in
// part): no size field may claim bytes that are not there, and the audio
// stays as it was.
#include "EngineTest.h"
#include "platform/mmio/MmioFile.h"

namespace {

using engine::clsAcidSettings;
using fixtures::Bytes;
using fixtures::GetLe32;
using fixtures::Wave;

class Faults : public EngineTest {
 protected:
  void TearDown() override {
    platform::SetMmioFaultPlan({});
    EngineTest::TearDown();
  }
  // The counts of one tagging of `original` without faults.
  platform::MmioCallCounts Clean(const Bytes& original, int32_t retag) {
    auto path = Write("clean.wav", original);
    host->shown.clear();
    platform::SetMmioFaultPlan({});
    clsAcidSettings s;
    s.SetMode(22);
    retagState = retag;
    Tag(path, s);
    EXPECT_TRUE(host->shown.empty());
    return platform::GetMmioCallCounts();
  }
  Bytes TagWith(const Bytes& original, const platform::MmioFaultPlan& plan) {
    auto path = Write("f.wav", original);
    host->shown.clear();
    retagState = engine::kStateYesToAll;
    platform::SetMmioFaultPlan(plan);
    clsAcidSettings s;
    s.SetMode(22);
    Tag(path, s);
    platform::SetMmioFaultPlan({});
    return Read(path);
  }
  static void ExpectSound(const Bytes& after, const Bytes& audio, std::size_t audioAt) {
    ASSERT_GE(after.size(), 8u);
    EXPECT_LE(uint64_t{GetLe32(after, 4)} + 8, after.size()) << "form size claims missing bytes";
    ASSERT_GE(after.size(), audioAt + audio.size());
    EXPECT_TRUE(std::equal(audio.begin(), audio.end(), after.begin() + static_cast<long>(audioAt)));
  }
};

const Bytes kAudio(1000, 0xA5);
constexpr std::size_t kAudioAt = 44;

std::vector<platform::MmioFaultPlan> WritePlans(int writes) {
  std::vector<platform::MmioFaultPlan> plans;
  for (int n = 1; n <= writes; ++n) {
    for (std::size_t partial : {0u, 1u, 3u, 20u}) plans.push_back({0, n, partial, false});
  }
  plans.push_back({0, 0, 0, true});  // the flush before the size field fails
  return plans;
}

TEST_F(Faults, AppendNeverLeavesASizeClaimingMissingBytes) {
  const std::vector<Bytes> files = {
      fixtures::Plain1044(),
      Wave().Fmt(2, 44100, 16).Data(1000).Chunk("note", Bytes(5, 1), {}, false).Get(),  // pad
                                                                                        // missing
  };
  for (const auto& original : files) {
    auto counts = Clean(original, 0);
    ASSERT_EQ(counts.writes, 2);  // the chunk, then the size field
    ASSERT_EQ(counts.syncs, 1);
    for (const auto& plan : WritePlans(counts.writes)) {
      auto after = TagWith(original, plan);
      SCOPED_TRACE("write " + std::to_string(plan.failWriteAt) + " partial " +
                   std::to_string(plan.partialBytes) + " sync " + std::to_string(plan.failSync));
      ExpectSound(after, kAudio, kAudioAt);
      EXPECT_EQ(after, original);  // the append is undone
      EXPECT_EQ(Texts(), std::vector<std::string>{"error!"});
      EXPECT_EQ(host->shown[0].icon, platform::MsgIcon::None);
      EXPECT_EQ(host->shown[0].caption, "Quorvane");
    }
  }
}

TEST_F(Faults, OverwriteTouchesOnlyTheBody) {
  clsAcidSettings old;
  auto body = old.Contents();
  auto original =
      Wave().Fmt(2, 44100, 16).Data(1000).Chunk("acid", Bytes(body.begin(), body.end())).Get();
  auto counts = Clean(original, engine::kStateYesToAll);
  ASSERT_EQ(counts.writes, 1);
  for (const auto& plan : WritePlans(counts.writes)) {
    if (plan.failSync) continue;  // an overwrite writes no size field
    auto after = TagWith(original, plan);
    SCOPED_TRACE("partial " + std::to_string(plan.partialBytes));
    ExpectSound(after, kAudio, kAudioAt);
    ASSERT_EQ(after.size(), original.size());
    EXPECT_TRUE(std::equal(original.begin(), original.end() - 24, after.begin()));
    EXPECT_EQ(Texts(), std::vector<std::string>{"error!"});
  }
}

TEST_F(Faults, AFailedReadChangesNothing) {
  auto body = clsAcidSettings().Contents();
  const std::vector<Bytes> files = {
      fixtures::Plain1044(),
      Wave().Fmt(2, 44100, 16).Data(1000).Chunk("acid", Bytes(body.begin(), body.end())).Get(),
  };
  for (const auto& original : files) {
    auto counts = Clean(original, engine::kStateYesToAll);
    ASSERT_GT(counts.reads, 3);
    for (int n = 1; n <= counts.reads; ++n) {
      auto after = TagWith(original, {n, 0, 0, false});
      SCOPED_TRACE("read " + std::to_string(n));
      EXPECT_EQ(after, original);
      ASSERT_EQ(host->shown.size(), 1u);
      EXPECT_EQ(host->shown[0].caption, "Error");
    }
  }
}

}  // namespace
