/*
 * Keeps one sound player for the whole process; while none is installed, a request answers Failed
 * at once, so callers need no null check.
 */
#include "platform/Sound.h"

#include "platform/Installed.h"

namespace platform {

namespace {
class Silent final : public SoundPlayer {
 public:
  PlayResult PlayAsync(const std::string&) override { return PlayResult::Failed; }
};
using Player = Installed<SoundPlayer, Silent>;
}  // namespace

SoundPlayer& Sound() {
  return Player::Get();
}

std::unique_ptr<SoundPlayer> InstallSoundPlayer(std::unique_ptr<SoundPlayer> player) {
  return Player::Install(std::move(player));
}

}  // namespace platform
