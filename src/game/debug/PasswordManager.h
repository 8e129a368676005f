#pragma once
// The debug panel's password table. Passwords are no part of the program and never ship: a
// developer keeps the table in the developer settings of the local save folder
// (developer.gmPasswords). The manager reads it once and answers whether a type exists and
// whether a typed text is the password of a type; without a table both answers are false.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/SingleInstance.h"

namespace driftholm {

struct PasswordData {
  std::string type;
  std::string password;
};

struct AllPassword {
  std::vector<PasswordData> gmPasswords;
  // Type -> password, in list order: a later entry of a type replaces an earlier one.
  std::map<std::string, std::string, std::less<>> dicAllPassword;
  void Init();
};

// The password types in use.
struct PasswordKey {
  static constexpr const char* GMTickets = "gmTickets";  // the ad-ticket switch of the debug panel
};

class PasswordManager : public SingleInstance<PasswordManager> {
 public:
  void Awake() override;

  bool IsHasPasswordType(std::string_view type) const;
  // Exactly the stored text: letter case counts, nothing is trimmed.
  bool CheckPassword(std::string_view key, std::string_view password) const;

  std::optional<AllPassword> passwordConfig;
};

}  // namespace driftholm
