#pragma once
// MessagePack for the config tables: a bounded reader, the formatter and resolver interfaces,
// and whole-value encode and decode under options that may wrap the encoding in the LZ4 block
// form (extension 99: int32 uncompressed length, then one raw LZ4 block).
//
// The reader never trusts a declared size: an array, map, string or extension longer than
// the bytes left is an error before anything is allocated for it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <msgpack.hpp>

namespace driftholm::Vext::Client::Config {

class TableFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class PackKind { Nil, Bool, Integer, Float, Str, Bin, Array, Map, Ext, Invalid };

class TableReader {
 public:
  static constexpr int MaxDepth = 64;

  explicit TableReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Position() const { return pos_; }
  std::size_t Remaining() const { return bytes_.size() - pos_; }
  bool End() const { return pos_ >= bytes_.size(); }

  PackKind PeekKind() const;
  bool TryReadNil();
  std::uint32_t ReadArrayHeader();
  std::uint32_t ReadMapHeader();
  // Any integer form whose value fits.
  std::int32_t ReadInt32();
  std::int64_t ReadInt64();
  // The raw UTF-8 bytes of a str value, pointing into the input.
  std::string_view ReadStringBytes();
  // nil gives none.
  std::optional<std::string> ReadNullableString();
  struct ExtHeader {
    std::int8_t type;
    std::uint32_t length;
  };
  ExtHeader ReadExtHeader();
  std::span<const std::uint8_t> ReadRaw(std::size_t count);
  void Skip();

  // One level of nesting, counted against MaxDepth while it lives.
  class Nest {
   public:
    explicit Nest(TableReader& reader);
    ~Nest() { --reader_.depth_; }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;

   private:
    TableReader& reader_;
  };

 private:
  [[noreturn]] void Fail(const std::string& what) const;
  void Need(std::size_t count) const;
  std::uint8_t Byte();
  std::uint64_t BigEndian(int width);
  // Integer value of the next value as a wide signed form; the flag is set for uint64 values
  // above the signed range.
  std::int64_t ReadInteger(bool& aboveInt64);
  std::uint32_t CheckedCount(std::uint64_t count, std::size_t minBytesEach, const char* what);

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

using TableBuffer = msgpack::sbuffer;
using TableWriter = msgpack::packer<TableBuffer>;

struct TableSerializerOptions;

template <class T>
class ITableFormatter {
 public:
  virtual ~ITableFormatter() = default;
  // None is written as nil.
  virtual void Serialize(TableWriter& writer, const std::optional<T>& value,
                         const TableSerializerOptions& options) const = 0;
  // nil reads as none.
  virtual std::optional<T> Deserialize(TableReader& reader,
                                       const TableSerializerOptions& options) const = 0;
};

class ITableResolver {
 public:
  virtual ~ITableResolver() = default;
  // The formatter of `type`, an `const ITableFormatter<T>*` passed as void, or null.
  virtual const void* FindFormatter(std::type_index type) const = 0;

  template <class T>
  const ITableFormatter<T>* GetFormatter() const {
    return static_cast<const ITableFormatter<T>*>(FindFormatter(typeid(T)));
  }
};

struct TableSerializerOptions {
  const ITableResolver* Resolver = nullptr;
  bool Lz4BlockCompression = false;
  std::size_t MinimumCompressionLength = 64;

  // Throws TableFormatError when the resolver has none.
  template <class T>
  const ITableFormatter<T>& FormatterOf() const {
    const ITableFormatter<T>* formatter = Resolver ? Resolver->GetFormatter<T>() : nullptr;
    if (formatter == nullptr) throw TableFormatError(std::string("no formatter for ") + typeid(T).name());
    return *formatter;
  }
};

class TableSerializer {
 public:
  static constexpr std::int8_t Lz4BlockExtType = 99;
  // Ceilings for what a file may make us allocate.
  static constexpr std::size_t MaxUncompressedBytes = 64u << 20;

  // The config-table resolver with LZ4 block compression from 64 bytes, as the server
  // serializer's default options are.
  static const TableSerializerOptions& DefaultOptions();
  // The same without compression.
  static const TableSerializerOptions& PlainOptions();

  template <class T>
  static std::vector<std::uint8_t> Serialize(const std::optional<T>& value,
                                             const TableSerializerOptions& options = DefaultOptions()) {
    TableBuffer buffer;
    TableWriter writer(buffer);
    options.FormatterOf<T>().Serialize(writer, value, options);
    return Finish(buffer, options);
  }

  // Takes the plain form or the LZ4 block form. Throws TableFormatError on bad data.
  template <class T>
  static std::optional<T> Deserialize(std::span<const std::uint8_t> bytes,
                                      const TableSerializerOptions& options = DefaultOptions()) {
    std::vector<std::uint8_t> inflated;
    const auto plain = Unwrap(bytes, inflated);
    TableReader reader(plain);
    return options.FormatterOf<T>().Deserialize(reader, options);
  }

  // The LZ4 block form of an encoding (when the options ask and it is long enough).
  static std::vector<std::uint8_t> Finish(const TableBuffer& encoded,
                                          const TableSerializerOptions& options);
  // The plain encoding: `bytes` itself, or the inflated extension-99 payload stored in `storage`.
  static std::span<const std::uint8_t> Unwrap(std::span<const std::uint8_t> bytes,
                                              std::vector<std::uint8_t>& storage);
};

}  // namespace driftholm::Vext::Client::Config
