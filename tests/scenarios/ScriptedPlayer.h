#pragma once
// A player who plays world 1 the plain way, for whole-game runs: every ten game seconds it takes
// what a welcome or reward panel offers, starts the cheapest unlock it can afford (a building, a
// unit, a building's next level), else buys the cheapest unit level it can afford, and recruits
// when the rescue boat waits and the camp has room. It taps panels through the real hit test and
// buys through the same calls the panels' buttons make.
//
// Features add their own moves through `turnHooks`: each runs at every turn before the buying and
// says whether it did something. The player starts with three: it claims the visible missions
// whose reward waits with the milestones reached, takes the star level's rewards and harvests the
// breeding pool when it is grown.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace driftholm {
class GameHost;
namespace engine {
class UIDriver;
}
}  // namespace driftholm

namespace driftholm::scenarios {

class ScriptedPlayer {
 public:
  struct Options {
    double frameSeconds = 1.0 / 30.0;
    int turnEverySeconds = 10;
  };

  explicit ScriptedPlayer(GameHost& host);
  ScriptedPlayer(GameHost& host, Options options);
  ~ScriptedPlayer();

  // A panel that offers something, and the button under it that takes the offer.
  struct Offer {
    std::string panel;
    std::string button;
  };
  // The welcome-back payout to begin with; later features add theirs.
  std::vector<Offer> offers = {{"OfflinePanel", "panel/bottom/btnClose"}};
  std::vector<std::function<bool(ScriptedPlayer&)>> turnHooks;
  // Runs after the frames of every game second, with the seconds played so far.
  std::function<void(int second)> everySecond;

  // Plays `seconds` game seconds, taking a turn every `turnEverySeconds`.
  void Play(int seconds);
  // One turn, as the player would take it now.
  void Turn();

  bool TakeOffers();
  bool StartCheapestUnlock();
  bool BuyCheapestUnit();
  bool Recruit();
  // Claims every visible mission whose target is reached, as the task list's claim does, and the
  // milestones reached.
  bool ClaimMissions();
  // Taps the fishing deck's breeding pool when its batch is grown, as its tip asks.
  bool HarvestPool();
  // Takes the rewards of the star levels gained with the reward window's claim button, opening the
  // window when it is not up.
  bool ClaimStarRewards();
  // Closes pop-ups left open (construction timers, unlock pop-ups) with the back key.
  void ClosePopUps();

  GameHost& host() { return host_; }
  int secondsPlayed() const { return seconds_; }
  // What the player did, one line each: "<second> <what> <id>".
  const std::vector<std::string>& moves() const { return moves_; }

 private:
  void Note(const std::string& what, int id);
  void Frames(int n);
  GameHost& host_;
  Options options_;
  std::unique_ptr<engine::UIDriver> ui_;
  int seconds_ = 0;
  std::vector<std::string> moves_;
};

}  // namespace driftholm::scenarios
