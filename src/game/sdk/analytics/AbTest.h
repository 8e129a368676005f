#pragma once
// The A/B groups: integer group values by key ("upgrade_ad", "skip_guidance",
// "weekly_subscription"), fixed on the device the first time they are applied and reloaded from
// the saved keys on every later run; the loading screen waits until they are applied.
#include <map>
#include <string>

namespace driftholm {

class AbData {
 public:
  // Sets the three group keys to 0.
  AbData();
  // The value of a key; a key not in the map is added with 0.
  int GetABValue(const std::string& abKey);

  std::map<std::string, int> abDataDic;
};

class AbTest {
 public:
  static constexpr const char* ABTEST_DATA = "abtest_data";
  static constexpr const char* ABTEST = "abtest_";

  // The groups in force; every load replaces it.
  inline static AbData abData;
  inline static bool isInit = false;

  // Applies a groups object: fixes it on the first run, else loads the fixed groups.
  static void Init(const AbData* data);
  static bool IsAbTest();
  // The debug panel's switch: a known key is stored and the groups reloaded.
  static void GMSetData(const std::string& key, int index);
  // The value of a group (0 for a key nobody fixed).
  static int GetABValue(const std::string& abKey) { return abData.GetABValue(abKey); }

  static void ResetStatics();

 private:
  static void Load();
};

}  // namespace driftholm
