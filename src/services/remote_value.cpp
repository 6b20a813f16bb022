/*
 * Implements conversion, formatting and lookup for configuration values. RemoteValue branches on
 * type(), which is the variant's index cast to the enum, so the enumerators must keep the order of
 * the variant's alternatives. RemoteValues searches a vector from front to back, and going through
 * Set is what keeps each key unique.
 */
#include "services/remote_value.h"

#include "engine/core/number_text.h"

namespace game {

std::optional<double> RemoteValue::number() const {
    switch (type()) {
        case Type::Int:
            return std::get<int32_t>(value_);
        case Type::Double:
            return std::get<double>(value_);
        case Type::Float:
            return std::get<float>(value_);
        default:
            return std::nullopt;
    }
}

// No conversion takes place: the number 1 or the text "true" gives nothing.
std::optional<bool> RemoteValue::boolean() const {
    if (const bool* flag = std::get_if<bool>(&value_)) return *flag;
    return std::nullopt;
}

bool RemoteValue::Contains(std::string_view needle) const {
    const std::string* t = text();
    return t && t->find(needle) != std::string::npos;
}

std::string RemoteValue::ToString() const {
    switch (type()) {
        case Type::Text:
            return std::get<std::string>(value_);
        case Type::Int:
            return std::to_string(std::get<int32_t>(value_));
        case Type::Double:
            return engine::ShortestText(std::get<double>(value_));
        case Type::Float:
            return engine::ShortestText(std::get<float>(value_));
        case Type::Bool:
            return std::get<bool>(value_) ? "true" : "false";
    }
    // Not reached while type() yields a listed enumerator; it gives the function a result on every
    // path.
    return {};
}

const char* RemoteValue::TypeName() const {
    switch (type()) {
        case Type::Text:
            return "text";
        case Type::Int:
            return "int";
        case Type::Double:
            return "double";
        case Type::Float:
            return "float";
        case Type::Bool:
            return "bool";
    }
    return "";
}

// Going through Set means a repeated key keeps its first position and takes the last value: a=1,
// b=2, a=3 becomes a=3, b=2.
RemoteValues::RemoteValues(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) Set(e.first, e.second);
}

// The pointer refers into the vector, so a later Set that appends may invalidate it.
const RemoteValue* RemoteValues::Find(std::string_view key) const {
    for (const Entry& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

void RemoteValues::Set(std::string_view key, RemoteValue value) {
    for (Entry& e : entries_)
        if (e.first == key) {
            e.second = std::move(value);
            return;
        }
    entries_.emplace_back(std::string(key), std::move(value));
}

}  // namespace game
