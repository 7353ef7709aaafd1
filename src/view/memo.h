// A value made from what it depends on and kept until that changes: the overlay is drawn on
// every frame, what it shows changes only with the curves, the selection or a setting.
#pragma once

#include <optional>
#include <utility>

namespace lom {

template <typename Key, typename Value>
class Memo {
  public:
    // The value for `key`, made by make() when the key differs from the last one.
    template <typename Make>
    const Value& Get(const Key& key, Make&& make) const {
        if (!key_ || !(*key_ == key)) {
            value_ = make();
            key_ = key;
        }
        return value_;
    }
    void Forget() { key_.reset(); }

  private:
    mutable std::optional<Key> key_;
    mutable Value value_{};
};

}  // namespace lom
