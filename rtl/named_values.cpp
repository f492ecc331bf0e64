#include "rtl/named_values.h"

#include <utility>
#include <vector>

#include "rtl/utf8.h"

namespace kerto {

namespace {

struct Entry {
    std::string name;  // cut to kValueNameLength characters
    NamedValue value;
};

// Kept as a list: a few dozen entries, and the order of registration is part of the contract.
std::vector<Entry>& store() {
    static std::vector<Entry> entries;
    return entries;
}

std::string_view significant(std::string_view name) {
    return cutChars(name, kValueNameLength);
}

Entry* findEntry(std::string_view name) {
    const std::string_view key = significant(name);
    for (Entry& entry : store()) {
        if (entry.name == key) return &entry;
    }
    return nullptr;
}

}  // namespace

NamedValue NamedValue::ofText(std::string text) {
    return ofBuffer(std::make_shared<std::string>(std::move(text)));
}

NamedValue NamedValue::ofBuffer(std::shared_ptr<std::string> buffer) {
    NamedValue value;
    value.buffer_ = std::move(buffer);
    return value;
}

NamedValue NamedValue::ofObject(void* object) {
    NamedValue value;
    value.object_ = object;
    return value;
}

NamedValue NamedValue::ofOwned(std::shared_ptr<void> object) {
    NamedValue value;
    value.object_ = object.get();
    value.owner_ = std::move(object);
    return value;
}

NamedValue setValue(std::string_view name, NamedValue value) {
    if (name.empty()) {
        store().clear();
        return NamedValue::ofText({});
    }
    if (Entry* entry = findEntry(name)) return std::exchange(entry->value, std::move(value));
    store().push_back({std::string(significant(name)), std::move(value)});
    return {};
}

NamedValue getValue(std::string_view name) {
    if (const Entry* entry = findEntry(name)) return entry->value;
    return NamedValue::ofText({});
}

// Every mode ends the store's share of the value: with shared ownership, 'C' and 'O' free it
// exactly when the store was its last holder, and a 'P' value has another owner anyway.
int removeValue(std::string_view name, char /*mode*/) {
    auto& entries = store();
    if (name.empty()) {
        entries.clear();
        return 1;
    }
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->name != name) continue;
        entries.erase(it);
        return 1;
    }
    return 0;
}

std::string textValue(std::string_view name) {
    return getValue(name).text();
}

std::shared_ptr<std::string> textBuffer(std::string_view name) {
    if (const Entry* entry = findEntry(name)) return entry->value.buffer();
    return nullptr;
}

std::shared_ptr<std::string> setText(std::string_view name, std::string_view text) {
    if (name.empty()) return nullptr;  // an empty name would clear the store
    if (Entry* entry = findEntry(name); entry && entry->value.isText()) {
        entry->value.buffer()->assign(text);
        return entry->value.buffer();
    }
    NamedValue value = NamedValue::ofText(std::string(text));
    auto buffer = value.buffer();
    setValue(name, std::move(value));
    return buffer;
}

}  // namespace kerto
