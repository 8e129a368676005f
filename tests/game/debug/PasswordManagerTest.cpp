/*
 * Checks how the password table in the developer settings is read and how typed text is compared
 * with it. Each test hands a settings text to Manager, which installs it and then creates the
 * component that reads it. One test runs a table of cases through the type lookup and the password
 * check; the other makes sure that a malformed table is reported without printing a password.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/debug/DebugFixture.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/debug/PasswordManager.h"

namespace driftholm::testing {
namespace {

class PasswordManagerTest : public DebugWorld {
 protected:
  // The settings must be in place before AddComponent, because the table is read while the
  // component is being added: a broken one is already logged when this returns.
  PasswordManager* Manager(const std::string& developer) {
    UseDeveloperSection(developer);
    auto* o = engine::GameObject::Create("Passwords");
    return o->AddComponent<PasswordManager>();
  }
};

TEST_F(PasswordManagerTest, AnswersAsTheTableSays) {
  struct Case {
    const char* name;
    const char* developer;
    const char* type;
    const char* typed;
    bool hasType;
    bool accepted;
  };
  // An empty password matches empty text only if the table really holds one. With no table, an
  // empty one or an entry lacking its password, the type is unknown and empty text is refused.
  const Case cases[] = {
      {"exact", R"({"gmPasswords": [{"type": "gmTickets", "password": "Tide-42"}]})", "gmTickets", "Tide-42", true, true},
      {"letter case of the password", R"({"gmPasswords": [{"type": "gmTickets", "password": "Tide-42"}]})", "gmTickets", "tide-42", true, false},
      {"no trimming", R"({"gmPasswords": [{"type": "gmTickets", "password": "Tide-42"}]})", "gmTickets", " Tide-42", true, false},
      {"letter case of the type", R"({"gmPasswords": [{"type": "gmTickets", "password": "Tide-42"}]})", "GMTickets", "Tide-42", false, false},
      {"later entry of a type wins", R"({"gmPasswords": [{"type": "gmTickets", "password": "old"}, {"type": "gmTickets", "password": "new"}]})",
       "gmTickets", "new", true, true},
      {"earlier entry replaced", R"({"gmPasswords": [{"type": "gmTickets", "password": "old"}, {"type": "gmTickets", "password": "new"}]})",
       "gmTickets", "old", true, false},
      {"empty text, set password", R"({"gmPasswords": [{"type": "gmTickets", "password": "Tide-42"}]})", "gmTickets", "", true, false},
      {"empty text, empty password", R"({"gmPasswords": [{"type": "gmTickets", "password": ""}]})", "gmTickets", "", true, true},
      {"no table", R"({})", "gmTickets", "", false, false},
      {"empty table", R"({"gmPasswords": []})", "gmTickets", "", false, false},
      {"broken table", R"({"gmPasswords": [{"type": "gmTickets"}]})", "gmTickets", "", false, false},
  };
  for (const Case& c : cases) {
    PasswordManager* m = Manager(c.developer);
    EXPECT_EQ(m->IsHasPasswordType(c.type), c.hasType) << c.name;
    EXPECT_EQ(m->CheckPassword(c.type, c.typed), c.accepted) << c.name;
    // Each case gets its own manager, and the frame after Destroy lets the old one go before the
    // next is created.
    engine::Destroy(m->gameObject());
    rt->StepFrame(0.01);
  }
}

TEST_F(PasswordManagerTest, ABrokenTableIsLoggedWithoutItsPasswords) {
  engine::Log::Clear();
  // The second entry is broken by a number where the type should be text. The first is well
  // formed, yet its password must stay out of the log too.
  Manager(R"({"gmPasswords": [{"type": "gmTickets", "password": "Tide-42"}, {"type": 3, "password": "Reef-7"}]})");
  EXPECT_TRUE(engine::Log::Contains("gmPasswords", engine::LogLevel::Error));
  for (const auto& line : engine::Log::Lines()) {
    EXPECT_EQ(line.text.find("Tide-42"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("Reef-7"), std::string::npos) << line.text;
  }
}

}  // namespace
}  // namespace driftholm::testing
