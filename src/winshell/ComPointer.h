#pragma once

#include <unknwn.h>

// Holds one reference to a COM object and gives it back on every way out.
template <class Interface>
class ComPointer {
 public:
  ComPointer() = default;
  ~ComPointer() {
    if (object_ != nullptr) object_->Release();
  }
  ComPointer(ComPointer&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
  ComPointer(const ComPointer&) = delete;
  ComPointer& operator=(const ComPointer&) = delete;
  ComPointer& operator=(ComPointer&&) = delete;

  Interface** receive() { return &object_; }
  Interface* get() const { return object_; }
  Interface* operator->() const { return object_; }

 private:
  Interface* object_ = nullptr;
};
