// The process-wide named-value store: the start-up, the login and the parameter loader publish
// the connection, the user, directories and switches here, and every other part reads them.
//
// Names are significant on their first 10 characters and stored cut to 10. Looking up and
// replacing match on those 10 characters; removal compares the stored name exactly, so
// "STATUSBARMSG" is removed as "STATUSBARM". Used from the user-interface thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace kerto {

inline constexpr std::size_t kValueNameLength = 10;

// A registered value: nothing (the null value), a live text buffer shared with every reader,
// or an object, either borrowed (its owner frees it) or shared with the store.
class NamedValue {
  public:
    NamedValue() = default;

    // A new live buffer holding `text`.
    static NamedValue ofText(std::string text);
    // An existing live buffer; writers that change it are seen by every reader.
    static NamedValue ofBuffer(std::shared_ptr<std::string> buffer);
    // An object owned elsewhere.
    static NamedValue ofObject(void* object);
    // An object the store shares; freed when the last owner lets go.
    static NamedValue ofOwned(std::shared_ptr<void> object);

    bool isNull() const { return !buffer_ && !object_; }
    bool isText() const { return buffer_ != nullptr; }
    // The text of a text value; empty for anything else.
    std::string text() const { return buffer_ ? *buffer_ : std::string(); }
    const std::shared_ptr<std::string>& buffer() const { return buffer_; }
    // The object of an object value; null for anything else.
    void* object() const { return object_; }
    template <class T>
    T* as() const {
        return static_cast<T*>(object_);
    }

    // The same buffer or the same object (not merely equal texts).
    friend bool operator==(const NamedValue& a, const NamedValue& b) {
        return a.buffer_ == b.buffer_ && a.object_ == b.object_;
    }

  private:
    std::shared_ptr<std::string> buffer_;
    void* object_ = nullptr;
    std::shared_ptr<void> owner_;
};

// Replaces the value of the entry whose first 10 characters match and returns the previous
// value; otherwise appends a new entry and returns the null value. An empty name clears the
// whole store and returns an empty text.
NamedValue setValue(std::string_view name, NamedValue value);
// The value of the first matching entry; an empty text (never the null value) when there is
// none. A name registered with the null value gives the null value.
NamedValue getValue(std::string_view name);
// Removes the entry whose stored name equals `name`. Mode 'C' frees the value and 'O' frees a
// graphics object: both make the store let go of its share, so a value nobody else holds dies
// here. Mode 'P' drops the entry of a value that belongs to someone else. An empty name clears
// the whole store. Returns 1 when an entry was removed, 0 when none had that name.
int removeValue(std::string_view name, char mode);

// The text of a text-valued name; empty when it is missing or not a text.
std::string textValue(std::string_view name);
// The live buffer of a text-valued name; null when it is missing or not a text.
std::shared_ptr<std::string> textBuffer(std::string_view name);
// The object of an object-valued name; null when it is missing or not an object.
template <class T>
T* objectValue(std::string_view name) {
    return getValue(name).as<T>();
}
// Writes the text into the name's live buffer so that every reader sees it, registering a new
// buffer when the name has none. Returns that buffer; null for an empty name.
std::shared_ptr<std::string> setText(std::string_view name, std::string_view text);

}  // namespace kerto
