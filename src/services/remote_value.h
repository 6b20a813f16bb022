#pragma once
// Values of remote configuration: a dynamically typed scalar (text, integer, double, float or boolean)
// and the insertion-ordered dictionary that carries them between the remote-config service and its readers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace game {

/// One remote variable's value. Readers convert it themselves: remote numbers arrive as doubles,
/// defaults keep the type they were given with.
class RemoteValue {
public:
    enum class Type { Text, Int, Double, Float, Bool };

    RemoteValue() : value_(std::string()) {}
    RemoteValue(std::string text) : value_(std::move(text)) {}  // NOLINT: values are made from literals
    RemoteValue(const char* text) : value_(std::string(text)) {}
    RemoteValue(std::string_view text) : value_(std::string(text)) {}
    RemoteValue(int32_t number) : value_(number) {}
    RemoteValue(double number) : value_(number) {}
    RemoteValue(float number) : value_(number) {}
    RemoteValue(bool flag) : value_(flag) {}

    Type type() const { return static_cast<Type>(value_.index()); }
    bool isText() const { return type() == Type::Text; }
    bool isNumber() const { return type() == Type::Int || type() == Type::Double || type() == Type::Float; }
    bool isBool() const { return type() == Type::Bool; }

    /// The text, or null when the value is not text.
    const std::string* text() const { return std::get_if<std::string>(&value_); }
    /// Any numeric type widened to double; nothing for text and booleans.
    std::optional<double> number() const;
    std::optional<bool> boolean() const;

    double NumberOr(double fallback) const { return number().value_or(fallback); }
    bool BoolOr(bool fallback) const { return boolean().value_or(fallback); }
    /// Ordinal, case-sensitive substring test; false when the value is not text. An empty needle is in
    /// every text.
    bool Contains(std::string_view needle) const;

    /// The value as a log line shows it ("60", "0.5", "NewMechanic", "true").
    std::string ToString() const;
    /// "text", "int", "double", "float" or "bool".
    const char* TypeName() const;

    bool operator==(const RemoteValue& other) const { return value_ == other.value_; }

private:
    std::variant<std::string, int32_t, double, float, bool> value_;
};

/// Remote variables by key, kept in insertion order (the order log lines list them in).
class RemoteValues {
public:
    using Entry = std::pair<std::string, RemoteValue>;

    RemoteValues() = default;
    RemoteValues(std::initializer_list<Entry> entries);

    /// The value stored under `key`, or null.
    const RemoteValue* Find(std::string_view key) const;
    /// Replaces the value of an existing key in place, or appends a new key.
    void Set(std::string_view key, RemoteValue value);

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }
    bool operator==(const RemoteValues& other) const { return entries_ == other.entries_; }

private:
    std::vector<Entry> entries_;
};

}  // namespace game
