/*
 * Gives every message and record a compile-time type id, a printable name and a Fields() tuple
 * that pairs text names with member pointers, so generic code can walk the members without being
 * written per class. An outgoing message gets its UniId from NaloService::SendMsg. An incoming one
 * is dispatched under its MsgID and cast back to its class by the handler. The answer that ends a
 * wait is matched by UniId, so that field has to be in each message's Fields() as well.
 */
#pragma once
// The messages exchanged with the game server and the two records carried inside them.
// Type ids are the hash of "Server.Proto." + class name; the server uses the same numbers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "game/net/MurmurHash3.h"

namespace driftholm::net {

// A forward declaration is enough here, because Descriptor() only returns a reference to it.
struct TypeDescriptor;

// A str, array or record field may be nil on the wire; nil reads back as "no value".
using NetString = std::optional<std::string>;

// Ties a text name to a pointer to member. Given an object obj of Owner, or of a class derived
// from it, obj.*member reaches the value, and Value tells the code at compile time which
// conversion it needs.
template <class Owner, class Value>
struct NetField {
  std::string_view name;
  Value Owner::*member;
};
// Exists so that Owner and Value are deduced from the member pointer. Field("UniId",
// &Message::UniId) yields NetField<Message, std::int32_t>, which also applies to objects of the
// derived classes.
template <class Owner, class Value>
constexpr NetField<Owner, Value> Field(std::string_view name, Value Owner::*member) {
  return {name, member};
}

// The virtual members make the class polymorphic, which the dynamic_cast in NaloService::GetCurMsg
// depends on, and let a message be deleted through a unique_ptr<Message>.
class Message {
 public:
  virtual ~Message() = default;
  static constexpr std::string_view FullName = "Message";
  static const TypeDescriptor& Descriptor();

  std::int32_t UniId = 0;  // request serial, stamped when sent
  // Gives the type id when only the base is known; the static MsgID of a class serves where the
  // type is known at compile time, as in listener registration.
  virtual std::int32_t MsgId() const = 0;
};

// Has the same 64-bit width as ErrorCodeResponse::ErrCode. NaloService counts only zero as
// acceptance, so every other value ends the wait with false.
enum class ErrCode : std::int64_t {
  Success = 0,
  ConfigErr = 400,
  ParamErr = 401,
  CostNotEnough = 402,
  Notice = 100000,
  FuncNotOpen = 100001,
  Other = 100002,
};

// FullName must come before Sid, which is hashed from it at compile time. For LoginRequest the
// adjacent literals join to "Server.Proto.LoginRequest", so renaming a class changes its id and
// breaks the match with the server.
#define DRIFTHOLM_NET_RECORD(Name)                                                  \
  static constexpr std::string_view FullName = "Server.Proto." #Name;                \
  static constexpr std::string_view SimpleName = #Name;                              \
  static constexpr std::int32_t Sid = TypeIdOf(FullName);

// The MsgID and Descriptor() declared here hide nothing virtual: they are static and chosen by the
// named class, while the MsgId() override gives the same number through a base pointer.
#define DRIFTHOLM_NET_MESSAGE(Name)                                                 \
  DRIFTHOLM_NET_RECORD(Name)                                                         \
  static constexpr std::int32_t MsgID = Sid;                                         \
  static const TypeDescriptor& Descriptor();                                               \
  std::int32_t MsgId() const override { return MsgID; }

// One saved preference as text. When a downloaded save is applied, the hook set in
// Startup::Initialize parses Value according to Type; a number that does not parse is skipped, and
// a missing Key or Value is read as an empty string.
struct SaveData {
  DRIFTHOLM_NET_RECORD(SaveData)
  NetString Key;
  // The hook treats anything other than "int" or "float", including no value, as a string.
  NetString Type;  // "int", "float" or "string"
  NetString Value;
  static constexpr auto Fields() {
    return std::make_tuple(Field("Key", &SaveData::Key), Field("Type", &SaveData::Type),
                           Field("Value", &SaveData::Value));
  }
  // Compares member by member, so a Key with no value differs from a Key holding an empty string.
  bool operator==(const SaveData&) const = default;
};

// The account data of a login. PlayerId may be missing or unusable, so NaloService::OnResLogin
// checks it with PlayerIdProblem before LoginComplete stores it for the next run.
struct UserInfo {
  DRIFTHOLM_NET_RECORD(UserInfo)
  NetString PlayerId;
  std::int64_t RoleId = 0;
  NetString BindingPlatform;
  NetString BindingValue;
  std::int32_t NewAccount = 0;
  std::int64_t CreateTime = 0;
  static constexpr auto Fields() {
    return std::make_tuple(Field("PlayerId", &UserInfo::PlayerId), Field("RoleId", &UserInfo::RoleId),
                           Field("BindingPlatform", &UserInfo::BindingPlatform),
                           Field("BindingValue", &UserInfo::BindingValue),
                           Field("NewAccount", &UserInfo::NewAccount),
                           Field("CreateTime", &UserInfo::CreateTime));
  }
  bool operator==(const UserInfo&) const = default;
};

using SaveDataList = std::optional<std::vector<SaveData>>;
using StringList = std::optional<std::vector<std::string>>;

// Built by NetGameMain::Login. Acceptance of the request and the LoginResponse arrive separately,
// and the login is complete only once the latter has been handled.
class LoginRequest : public Message {
 public:
  DRIFTHOLM_NET_MESSAGE(LoginRequest)
  NetString PlayerId;
  NetString Platform;
  NetString Sdk;
  NetString Device;
  // True until a login has succeeded on this store: Login sets it while the firstSaveTag entry is
  // 0, and LoginComplete then writes 1 there.
  bool IsNewSave = false;
  static constexpr auto Fields() {
    return std::make_tuple(Field("PlayerId", &LoginRequest::PlayerId), Field("Platform", &LoginRequest::Platform),
                           Field("Sdk", &LoginRequest::Sdk), Field("Device", &LoginRequest::Device),
                           Field("IsNewSave", &LoginRequest::IsNewSave), Field("UniId", &Message::UniId));
  }
};

// Counts as a login only with Code 0, a UserInfo that is present and a usable PlayerId in it;
// otherwise the attempt fails and may be retried.
class LoginResponse : public Message {
 public:
  DRIFTHOLM_NET_MESSAGE(LoginResponse)
  std::int32_t Code = 0;
  // Inside the class this member takes over the name UserInfo, so the type has to be written
  // net::UserInfo.
  std::optional<net::UserInfo> UserInfo;
  static constexpr auto Fields() {
    return std::make_tuple(Field("Code", &LoginResponse::Code), Field("UserInfo", &LoginResponse::UserInfo),
                           Field("UniId", &Message::UniId));
  }
};

class LoginBindingRequest : public Message {
 public:
  DRIFTHOLM_NET_MESSAGE(LoginBindingRequest)
  NetString PlayerId;
  NetString BindingPlatform;
  NetString BindinValue;
  bool IsForceNew = false;
  static constexpr auto Fields() {
    return std::make_tuple(Field("PlayerId", &LoginBindingRequest::PlayerId),
                           Field("BindingPlatform", &LoginBindingRequest::BindingPlatform),
                           Field("BindinValue", &LoginBindingRequest::BindinValue),
                           Field("IsForceNew", &LoginBindingRequest::IsForceNew), Field("UniId", &Message::UniId));
  }
};

class LoginBindingResponse : public Message {
 public:
  DRIFTHOLM_NET_MESSAGE(LoginBindingResponse)
  std::int32_t Code = 0;
  NetString GateToken;
  std::optional<net::UserInfo> UserInfo;
  static constexpr auto Fields() {
    return std::make_tuple(Field("Code", &LoginBindingResponse::Code),
                           Field("GateToken", &LoginBindingResponse::GateToken),
                           Field("UserInfo", &LoginBindingResponse::UserInfo), Field("UniId", &Message::UniId));
  }
};

class GameLoadRequest : public Message {
 public:
  DRIFTHOLM_NET_MESSAGE(GameLoadRequest)
  std::int64_t RoleId = 0;
  NetString ServerCode;
  static constexpr auto Fields() {
    return std::make_tuple(Field("RoleId", &GameLoadRequest::RoleId),
                           Field("ServerCode", &GameLoadRequest::ServerCode), Field("UniId", &Message::UniId));
  }
};

// Applied only while a download is pending; NetGameMain::DownloadArrived ignores one that nobody
// asked for, so it cannot overwrite the local save.
class GameLoadResponse : public Message {
 public:
  DRIFTHOLM_NET_MESSAGE(GameLoadResponse)
  std::int32_t Code = 0;
  NetString Dec;
  SaveDataList SaveMap;
  static constexpr auto Fields() {
    return std::make_tuple(Field("Code", &GameLoadResponse::Code), Field("Dec", &GameLoadResponse::Dec),
                           Field("SaveMap", &GameLoadResponse::SaveMap), Field("UniId", &Message::UniId));
  }
};

// Carries the items from NetPrefs::GetLocalSave. ReqSaveData sends nothing when that list is
// empty, so an upload from there has at least one item.
class GameSaveRequest : public Message {
 public:
  DRIFTHOLM_NET_MESSAGE(GameSaveRequest)
  std::int64_t RoleId = 0;
  NetString ServerCode;
  NetString GameVersion;
  SaveDataList SaveItems;
  static constexpr auto Fields() {
    return std::make_tuple(Field("RoleId", &GameSaveRequest::RoleId),
                           Field("ServerCode", &GameSaveRequest::ServerCode),
                           Field("GameVersion", &GameSaveRequest::GameVersion),
                           Field("SaveItems", &GameSaveRequest::SaveItems), Field("UniId", &Message::UniId));
  }
};

class GameSaveResponse : public Message {
 public:
  DRIFTHOLM_NET_MESSAGE(GameSaveResponse)
  std::int32_t Code = 0;
  NetString Dec;
  // Passed on to NetPrefs::UpSaveComplete as it is, which keeps a nil list distinct from an empty
  // one.
  StringList SuccessKeys;
  static constexpr auto Fields() {
    return std::make_tuple(Field("Code", &GameSaveResponse::Code), Field("Dec", &GameSaveResponse::Dec),
                           Field("SuccessKeys", &GameSaveResponse::SuccessKeys), Field("UniId", &Message::UniId));
  }
};

// Ends the wait of the request whose serial is in UniId, with true only for ErrCode 0. Inside the
// class the member hides the enum of the same name, so the enum would need net::ErrCode here.
class ErrorCodeResponse : public Message {
 public:
  DRIFTHOLM_NET_MESSAGE(ErrorCodeResponse)
  std::int64_t ErrCode = 0;
  NetString Desc;
  static constexpr auto Fields() {
    return std::make_tuple(Field("ErrCode", &ErrorCodeResponse::ErrCode), Field("Desc", &ErrorCodeResponse::Desc),
                           Field("UniId", &Message::UniId));
  }
};

class PromptResponse : public Message {
 public:
  DRIFTHOLM_NET_MESSAGE(PromptResponse)
  std::int32_t Type = 0;
  NetString Content;
  static constexpr auto Fields() {
    return std::make_tuple(Field("Type", &PromptResponse::Type), Field("Content", &PromptResponse::Content),
                           Field("UniId", &Message::UniId));
  }
};

// Answered by sending the received object back: SendMsg overwrites its UniId with a fresh serial
// and leaves TimeTick as it came.
class HearBeat : public Message {
 public:
  DRIFTHOLM_NET_MESSAGE(HearBeat)
  std::int64_t TimeTick = 0;
  static constexpr auto Fields() {
    return std::make_tuple(Field("TimeTick", &HearBeat::TimeTick), Field("UniId", &Message::UniId));
  }
};

class NetConnectMessage : public Message {
 public:
  DRIFTHOLM_NET_MESSAGE(NetConnectMessage)
  static constexpr auto Fields() { return std::make_tuple(Field("UniId", &Message::UniId)); }
};

// Its MsgID is the event under which NaloService hears of a lost link and passes the news to
// NetGameMain::OnDisconnected.
class NetDisConnectMessage : public Message {
 public:
  DRIFTHOLM_NET_MESSAGE(NetDisConnectMessage)
  static constexpr auto Fields() { return std::make_tuple(Field("UniId", &Message::UniId)); }
};

#undef DRIFTHOLM_NET_MESSAGE
#undef DRIFTHOLM_NET_RECORD

// Simple name of a registered message type, "?" for others; for log lines.
std::string_view MessageTypeName(std::int32_t msgId);

}  // namespace driftholm::net
