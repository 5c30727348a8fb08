// ComRef: an owning interface pointer for code that holds COM objects in scope. It releases what
// it holds when it goes or when `&` hands its slot to a call that returns a new pointer; it cannot
// be copied, so each reference is released once.
#pragma once

template <typename T> class ComRef {
  public:
    ComRef() = default;
    ~ComRef() { Reset(); }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    // The slot for an out-argument: what was held is released first.
    T** operator&() {
        Reset();
        return &p_;
    }
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void Reset() {
        if (p_) p_->Release();
        p_ = nullptr;
    }

  private:
    T* p_ = nullptr;
};
