#pragma once
// A short text put together from its parts (texts and whole numbers) in a buffer of its own, as
// store keys and child names are: building one allocates nothing unless it outgrows the buffer.

#include <charconv>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

class ShortText {
public:
    template <class... Parts>
    explicit ShortText(const Parts&... parts) {
        (Add(parts), ...);
    }

    ShortText& Add(std::string_view part) {
        if (long_.empty() && size_ + part.size() <= kCapacity) {
            if (!part.empty()) std::memcpy(buffer_ + size_, part.data(), part.size());
            size_ += part.size();
        } else {
            if (long_.empty()) long_.assign(buffer_, size_);
            long_.append(part);
        }
        return *this;
    }
    ShortText& Add(int number) {
        char digits[16];
        const auto result = std::to_chars(digits, digits + sizeof digits, number);
        return Add(std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
    }

    std::string_view view() const {
        return long_.empty() ? std::string_view(buffer_, size_) : std::string_view(long_);
    }
    operator std::string_view() const { return view(); }

private:
    static constexpr size_t kCapacity = 120;
    char buffer_[kCapacity];
    size_t size_ = 0;
    std::string long_;  // the whole key, once it is longer than the buffer
};
