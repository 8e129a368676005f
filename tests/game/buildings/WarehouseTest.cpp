// The warehouse rooms: storing, taking, full, and the restore against the wallet.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/PrefStore.h"

#include "game/actors/CQueue.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/SurvivorManager.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/catchmaterial/CatchMaterial.h"
#include "game/buildings/warehouse/Warehouse.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/ui/SceneCanvas.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
// The starting state of one room in the case tables. Stored may exceed capacity, since a room can
// be overfilled.
struct Room {
  ResourcesType type;
  int capacity;
  int stored;
};

// Replaces the warehouse's rooms with small ones of known size, so that the expected amounts can
// be worked out by hand.
class WarehouseTest : public driftholm::testing::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    Frames(90);  // past the restore
    w = dynamic_cast<Warehouse*>(BuildManager::Instance()->GetBuild(12));
    ASSERT_NE(w, nullptr);
  }
  // Discards the world's rooms and builds new ones that have no label. SeatIndex counts separately
  // for each type, because posts and saved amounts address a room by type and index: rooms of
  // wood, wood, metal get 0, 1 and 0.
  void Rooms(const std::vector<Room>& rooms) {
    w->resourceCanvasGroup.clear();
    std::map<ResourcesType, int> seats;
    for (const auto& r : rooms) {
      auto room = std::make_shared<WarehouseResSeat>();
      room->resourcesType = r.type;
      room->SeatIndex = seats[r.type]++;
      room->baseStorageSize = Currency(r.capacity);
      room->baseStorageCount = Currency(r.stored);
      w->resourceCanvasGroup.push_back(room);
    }
  }
  std::vector<int> Stored() const {
    std::vector<int> out;
    for (const auto& r : w->resourceCanvasGroup) out.push_back(r->baseStorageCount.GetValueInt());
    return out;
  }
  // Changes the wallet alone. The rooms do not follow, so a test can set the two apart on purpose.
  void Wallet(ResourcesType type, const Currency& amount) {
    Currency& have = G::dc().GetItems(std::string(ToName(type)));
    have.Clean();
    have.Add(amount);
  }
  Warehouse* w = nullptr;
};
constexpr auto W = ResourcesType::Wood;
constexpr auto M = ResourcesType::Metal;
}  // namespace

// An index of -1 means no particular room. In the first case 80 wood arrives: the last room takes
// 60 and is full, the middle one has no space, the first takes 10, and the remaining 10 go on top
// of the last, making 110. With index 1 the whole 500 goes into that room, 100 + 500 = 600.
TEST_F(WarehouseTest, StoringFillsFromTheLastRoomAndStacksTheRestOnTheLast) {
  struct Case {
    const char* what;
    std::vector<Room> rooms;
    ResourcesType type;
    int amount;
    int index;
    std::vector<int> after;
  };
  const Case cases[] = {
      {"the free space, last room first, the rest on top", {{W, 100, 90}, {W, 100, 100}, {W, 100, 40}}, W, 80, -1, {100, 100, 110}},
      {"all into one room, past its capacity", {{W, 100, 90}, {W, 100, 100}, {W, 100, 40}}, W, 500, 1, {90, 600, 40}},
      {"only rooms of the type", {{W, 100, 0}, {M, 100, 0}}, M, 30, -1, {0, 30}},
      {"a type without rooms is kept by the wallet alone", {{W, 100, 0}}, M, 30, -1, {0}},
      {"other types are not stored", {{W, 100, 0}}, ResourcesType::Food, 30, -1, {0}},
  };
  for (const auto& c : cases) {
    Rooms(c.rooms);
    const Currency amount(c.amount);
    w->AddRes(c.type, amount, c.index);
    EXPECT_EQ(Stored(), c.after) << c.what;
    EXPECT_EQ(amount, Currency(c.amount)) << "the caller's amount is its own";
  }
}

// Of two rooms with 120 each, the later is emptied first and the missing 30 come from the other,
// leaving 90. Asking for 100 when the rooms hold 50 ends at zero and not below.
TEST_F(WarehouseTest, TakingEmptiesTheFullestRoomFirst) {
  struct Case {
    const char* what;
    std::vector<Room> rooms;
    int amount;
    std::vector<int> after;
  };
  const Case cases[] = {
      {"the later of two equally full rooms goes first", {{W, 200, 120}, {W, 200, 120}}, 150, {90, 0}},
      {"more than all rooms hold empties them", {{W, 100, 30}, {W, 100, 20}}, 100, {0, 0}},
      {"metal rooms are left alone", {{W, 100, 30}, {M, 100, 50}}, 10, {20, 50}},
  };
  for (const auto& c : cases) {
    Rooms(c.rooms);
    w->UseRes(W, Currency(c.amount));
    EXPECT_EQ(Stored(), c.after) << c.what;
  }
}

// A room counts as full from its capacity upwards, so 140 of 100 is full as well. With no rooms at
// all the answer is also yes.
TEST_F(WarehouseTest, FullMeansEveryRoomWoodAndMetal) {
  Rooms({});
  EXPECT_TRUE(w->IsWoodFull()) << "no room yet";
  Rooms({{W, 100, 100}, {M, 100, 40}});
  EXPECT_FALSE(w->IsWoodFull()) << "the metal room has space";
  Rooms({{W, 100, 100}, {M, 100, 140}});
  EXPECT_TRUE(w->IsWoodFull());
  Rooms({{W, 0, 0}});
  EXPECT_TRUE(w->IsWoodFull()) << "a room of capacity 0 is always full";
}

TEST_F(WarehouseTest, TheRestoreGivesSavedAmountsWhileTheWalletLastsAndReSpreadsASurplus) {
  Rooms({{W, 100, 0}, {W, 100, 0}, {W, 100, 0}});
  // Marks the save as present, so that InitResData restores from it.
  PlayerPrefsDictionary::SetInt(Warehouse::kSaveWarehouseData, 1);
  for (int seat = 0; seat < 3; ++seat) PlayerPrefsDictionary::SetString("Wood_" + std::to_string(seat) + "_text", "");
  w->SaveData(0, W, 80);
  w->SaveData(1, W, 60);
  w->SaveData(2, W, 10);
  Wallet(W, Currency(100));
  // The wallet's 100 is handed out in seat order: seat 0 gets its saved 80, seat 1 only 20 of its
  // 60, and seat 2 nothing.
  w->InitResData();
  EXPECT_EQ(Stored(), (std::vector<int>{80, 20, 0})) << "the wallet runs out: nothing is re-spread";
  // More in the wallet than saved: a new spread from the wallet.
  Rooms({{W, 100, 0}, {W, 100, 0}, {W, 100, 0}});
  Wallet(W, Currency(350));
  // The saved amounts come to far less than 350, so they are dropped. A new spread fills three
  // rooms with 100 each and puts the last 50 on top of the final room.
  w->InitResData();
  EXPECT_EQ(Stored(), (std::vector<int>{100, 100, 150}));
  EXPECT_EQ(w->Stock(W), Currency(350)) << "the rooms mirror the wallet";
}

// A float has 24 significant bits, and around this size its neighbours are 8 apart: 123456789
// would come back as 123456792. The room is emptied before InitResData, so the exact amount has to
// be brought back by the restore.
TEST_F(WarehouseTest, AmountsPastTheFloatsPrecisionComeBackWhole) {
  Rooms({{W, 100, 0}});
  Currency big(std::string_view("123456789"));
  Wallet(W, big);
  w->AddRes(W, big, 0);
  Frames(1);  // saved at the frame's end
  EXPECT_NE(Currency(w->GetSaveData(0, W)), big) << "the float alone would lose digits";
  w->resourceCanvasGroup.front()->baseStorageCount.Clean();
  w->InitResData();
  EXPECT_EQ(w->resourceCanvasGroup.front()->baseStorageCount, big);
}

TEST_F(WarehouseTest, TheChangesOfAFrameAreShownAndSavedOnceAtItsEndInItsCommit) {
  ASSERT_FALSE(w->resourceCanvasGroup.empty());
  // A room without a label shows up as "-", so the lists keep one entry for each room and can be
  // compared as a whole.
  auto shown = [this] {
    std::vector<std::string> texts;
    for (const auto& r : w->resourceCanvasGroup) {
      const WarehouseRes* label = r->warehouseRes.get();
      texts.push_back(label && label->resValue ? label->resValue->text : "-");
    }
    return texts;
  };
  auto saved = [this] {
    std::vector<float> amounts;
    for (const auto& r : w->resourceCanvasGroup) amounts.push_back(w->GetSaveData(r->SeatIndex, r->resourcesType));
    return amounts;
  };
  Frames(1);
  const auto textsBefore = shown();
  const auto savedBefore = saved();
  ASSERT_NE(textsBefore.front(), "-") << "the rooms have their labels";
  // Forty rounds of adding 3 and spending 1 raise the wood by 80. The amounts in the rooms must
  // follow immediately, while labels and saved values still show the state before the loop.
  for (int i = 0; i < 40; ++i) {
    GameManager::Instance()->AddResource(W, Currency(3), "test", true);
    ASSERT_TRUE(GameManager::Instance()->UseResource(W, Currency(1), "test"));
  }
  EXPECT_EQ(w->Stock(W), G::dc().GetItems("Wood")) << "the amounts move at once";
  EXPECT_EQ(shown(), textsBefore);
  EXPECT_EQ(saved(), savedBefore);
  Frames(1);
  // The save has to happen before the frame's commit. If it came later, the changes would still be
  // pending here.
  EXPECT_FALSE(engine::PrefStore::Current()->HasPendingChanges()) << "in the frame's commit";
  const auto textsAfter = shown();
  EXPECT_NE(textsAfter, textsBefore);
  for (std::size_t i = 0; i < w->resourceCanvasGroup.size(); ++i) {
    WarehouseResSeat& r = *w->resourceCanvasGroup[i];
    EXPECT_EQ(w->GetSaveData(r.SeatIndex, r.resourcesType), r.baseStorageCount.GetValueFloat()) << i;
    // Draws the label anew from the room's amount; the comparison after the loop then fails if the
    // frame had shown an outdated one.
    r.RefreshValue();
  }
  EXPECT_EQ(shown(), textsAfter) << "the labels show the rooms as they are";
}

// Uses the world's own rooms. They must equal the wallet after the restore and still do so after
// an addition and a spend.
TEST_F(WarehouseTest, TheWalletsWoodEndsUpInTheRoomsAfterTheStart) {
  EXPECT_EQ(w->Stock(W), G::dc().GetItems("Wood"));
  GameManager::Instance()->AddResource(W, Currency(25), "test");
  GameManager::Instance()->UseResource(W, Currency(5), "test");
  EXPECT_EQ(w->Stock(W), G::dc().GetItems("Wood"));
}

// Both wallets start at 0 and the rooms are far larger than the load, so what is stored is exactly
// what was credited. The metal has no room with index 1 and must still reach the only metal room.
TEST_F(WarehouseTest, AMixedLoadAtASecondWoodPostKeepsTheRoomsMirroringTheWallet) {
  Rooms({{W, 1000, 0}, {W, 1000, 0}, {M, 1000, 0}});
  Wallet(W, Currency(0));
  Wallet(M, Currency(0));
  // Adds the survivor only if the id is not known yet.
  if (SurvivorManager::Instance()->GetSurvivorIdByUniqueId(811) < 0) SurvivorManager::Instance()->AddSurvivor(1, 0, 811);
  Character* c = CharacterManager::Instance()->GetCharacter(811, SurvivorType::Porter, "Test", "Char_chef_1");
  c->AddTakeResources(M, Currency(3));
  c->AddTakeResources(W, Currency(7));
  w->CreditLoad(c, 1);  // the second wood post: there is no metal room of that place
  EXPECT_EQ(Stored(), (std::vector<int>{0, 7, 3})) << "the wood at its post's room, the metal in the metal room";
  EXPECT_EQ(w->Stock(M), G::dc().GetItems("Metal"));
  EXPECT_EQ(w->Stock(W), G::dc().GetItems("Wood"));
  EXPECT_TRUE(c->GetCurResource().empty()) << "the whole load is taken";
}

TEST_F(WarehouseTest, APorterAtTheFrontOfTheWoodLineIsPlacedWaitsOrTakesItsLoadBack) {
  auto* m = dynamic_cast<CatchMaterial*>(BuildManager::Instance()->GetBuild(11));
  ASSERT_NE(m, nullptr);
  ASSERT_FALSE(w->queueWarehouseSeats_Wood.empty());
  PostSeat& post = *w->queueWarehouseSeats_Wood[0];
  CQueue* line = w->workCQueues_Wood ? w->workCQueues_Wood->GetComponent<CQueue>() : nullptr;
  ASSERT_NE(line, nullptr);
  // The expected state covers three places: the post, the line and the material pile. A porter is
  // either sent to the post, kept in line, or freed of its load.
  struct Case {
    const char* what;
    std::vector<Room> rooms;  // the first wood room is the post's
    bool postBusy;
    SeatState after;  // the post
    bool inLine;
    int backOnPile;
  };
  const std::vector<Case> cases = {
      {"a free post whose room has space takes it", {{W, 100, 0}}, false, SeatState::Going, false, 0},
      {"the post busy: it waits", {{W, 100, 0}}, true, SeatState::Using, true, 0},
      {"the post's room full while another has space: it waits", {{W, 100, 100}, {W, 100, 0}}, false, SeatState::Idle,
       true, 0},
      {"every wood room full: the load goes back on the pile", {{W, 100, 100}, {W, 100, 100}}, false, SeatState::Idle,
       false, 7},
  };
  int id = 820;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rooms(c.rooms);
    // Empties the line by taking users out until none is left. Together with freeing the posts and
    // zeroing the pile, this keeps one case from affecting the next.
    while (line->Dequeue()) {
    }
    for (auto& p : w->queueWarehouseSeats_Wood) p->Free();
    if (c.postBusy) post.seatState = SeatState::Using;
    m->woodPileCount = Currency(0);
    if (SurvivorManager::Instance()->GetSurvivorIdByUniqueId(id) < 0) SurvivorManager::Instance()->AddSurvivor(1, 0, id);
    Character* porter = CharacterManager::Instance()->GetCharacter(id++, SurvivorType::Porter, "Test", "Char_chef_1");
    porter->AddTakeResources(W, Currency(7));
    engine::Transform* place = line->Enqueue(porter->transform(), QueueMove{});
    ASSERT_NE(place, nullptr);
    // Puts the porter right on its place in the line, so that a single Update already sees it
    // standing at the front.
    porter->transform()->SetPosition(place->position());
    w->Update();  // turned away, this porter (no material post of its own) is sent back to work
    EXPECT_EQ(post.seatState, c.after);
    EXPECT_EQ(line->IsHasUser(porter->transform()), c.inLine);
    EXPECT_EQ(m->woodPileCount, Currency(c.backOnPile));
    // The load is gone only if it went back on the pile. A porter that waits, or is still on its
    // way to the post, keeps its 7 wood.
    EXPECT_EQ(porter->GetCurResource().empty(), c.backOnPile > 0) << "turned away, it carries nothing more";
  }
}

TEST_F(WarehouseTest, APorterPulledOffAtItsPostStoresEveryKindItStillCarries) {
  Rooms({{W, 1000, 0}, {M, 1000, 0}});
  Wallet(W, Currency(0));
  Wallet(M, Currency(0));
  if (SurvivorManager::Instance()->GetSurvivorIdByUniqueId(812) < 0) SurvivorManager::Instance()->AddSurvivor(1, 0, 812);
  Character* c = CharacterManager::Instance()->GetCharacter(812, SurvivorType::Porter, "Test", "Char_chef_1");
  ASSERT_FALSE(w->queueWarehouseSeats_Wood.empty());
  PostSeat& post = *w->queueWarehouseSeats_Wood[0];
  // Puts the post into use by hand, with the porter as its user, so that no walking or queueing is
  // needed before the work is stopped.
  post.AddUser(c->transform());
  post.seatState = SeatState::Using;
  // A metal trip with room to spare takes wood too, and such a load unloads at a wood post.
  c->AddTakeResources(M, Currency(3));
  c->AddTakeResources(W, Currency(7));
  // Stopping has to do two things: free the post and store the rest of the load. Wallet and rooms
  // both begin at 0, so each must end at 7 wood and 3 metal.
  w->CharacterStopWork(c);
  EXPECT_EQ(post.seatState, SeatState::Idle);
  EXPECT_EQ(G::dc().GetItems("Wood"), Currency(7));
  EXPECT_EQ(G::dc().GetItems("Metal"), Currency(3)) << "the metal of a mixed load is not lost";
  EXPECT_EQ(Stored(), (std::vector<int>{7, 3}));
  EXPECT_TRUE(c->GetCurResource().empty());
}

// Unlike AddRes, CreditWhatFits does not go past a room's capacity. With 50 wood, the post's room
// takes 10 and the other 40; with 100 wood and 30 free, 70 goes back. In each case the credited
// amount and the amount on the pile add up to the load.
TEST_F(WarehouseTest, APorterCreditsOnlyWhatTheRoomsHoldAndTheRestGoesBackOnThePile) {
  auto* m = dynamic_cast<CatchMaterial*>(BuildManager::Instance()->GetBuild(11));
  ASSERT_NE(m, nullptr);
  struct Case {
    const char* what;
    std::vector<Room> rooms;
    ResourcesType type;
    int load, room;
    int credited;
    std::vector<int> stored;
    int backOnPile;
  };
  const std::vector<Case> cases = {
      {"its post's room first, then the others of its kind", {{W, 100, 90}, {W, 100, 20}}, W, 50, 0, 50, {100, 60}, 0},
      {"what no room can take goes back", {{W, 100, 70}, {W, 100, 100}, {M, 50, 0}}, W, 100, 0, 30, {100, 100, 0}, 70},
      {"every room of the kind full: all of it back", {{W, 100, 100}, {M, 50, 10}}, W, 40, 0, 0, {100, 10}, 40},
      {"metal from no post fills the metal room", {{W, 100, 0}, {M, 50, 45}}, M, 20, -1, 5, {0, 50}, 15},
  };
  for (const auto& c : cases) {
    Rooms(c.rooms);
    m->woodPileCount = Currency(0);
    m->metalPileCount = Currency(0);
    const ResourcesType type = c.type;
    // A copy and not a reference, because the wallet's entry changes during the call.
    const Currency before = G::dc().GetItems(std::string(ToName(type)));
    EXPECT_EQ(w->CreditWhatFits(type, Currency(c.load), c.room, true), Currency(c.credited)) << c.what;
    EXPECT_EQ(Stored(), c.stored) << c.what;
    EXPECT_EQ(type == M ? m->metalPileCount : m->woodPileCount, Currency(c.backOnPile)) << c.what;
    EXPECT_EQ(G::dc().GetItems(std::string(ToName(type))), before + Currency(c.credited))
        << "the wallet takes what the rooms do";
  }
}

// 100 of 100 wood is full, while the metal room has 50 - 10 = 40 left, which is what Room returns.
// A kind without any room counts as full, so a porter cannot expect space for it.
TEST_F(WarehouseTest, FullIsAskedKindByKind) {
  Rooms({{W, 100, 100}, {M, 50, 10}});
  EXPECT_TRUE(w->IsFull(W));
  EXPECT_FALSE(w->IsFull(M));
  EXPECT_FALSE(w->IsWoodFull()) << "the metal room has space";
  EXPECT_EQ(w->Capacity(W), Currency(100));
  EXPECT_EQ(w->Room(M), Currency(40));
  Rooms({{W, 100, 20}});
  EXPECT_TRUE(w->IsFull(M)) << "no metal room: nothing of metal fits";
}
