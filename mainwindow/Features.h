#pragma once
// The main window's features, owned in one way: each is made once, kept in the order it was
// made, found by its type, and taken down in the reverse order by Clear (the frame calls it
// before its own widgets and shared state go, so no feature outlives what it was made with).
// A feature that is also a Qt child of the window leaves its parent when it is deleted here.
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace kiv {

class TFeatures {
public:
    TFeatures() = default;
    TFeatures(const TFeatures&) = delete;
    TFeatures& operator=(const TFeatures&) = delete;
    ~TFeatures() { Clear(); }

    template <class F, class... Args>
    F& Make(Args&&... args) {
        if (Find<F>()) throw std::logic_error("a feature was made twice");
        auto made = std::make_unique<F>(std::forward<Args>(args)...);
        F& f = *made;
        items_.push_back(std::make_unique<THeld<F>>(std::move(made)));
        return f;
    }

    // Null before the feature is made and after Clear.
    template <class F>
    F* Find() const {
        for (const auto& item : items_)
            if (item->Type() == std::type_index(typeid(F))) return static_cast<F*>(item->Get());
        return nullptr;
    }

    template <class F>
    F& Get() const {
        if (F* f = Find<F>()) return *f;
        throw std::logic_error("a feature is used that was not made");
    }

    // The password lock came or went: every feature with a SetLocked(bool) holds its own
    // commands, in the order they were made.
    void SetLocked(bool locked) const {
        for (const auto& item : items_) item->SetLocked(locked);
    }

    // Last made, first gone: a feature may use those made before it until it goes.
    void Clear() {
        while (!items_.empty()) {
            std::unique_ptr<THolder> last = std::move(items_.back());
            items_.pop_back();
        }
    }

private:
    class THolder {
    public:
        virtual ~THolder() = default;
        virtual std::type_index Type() const = 0;
        virtual void* Get() const = 0;
        virtual void SetLocked(bool locked) const = 0;
    };
    template <class F>
    class THeld final : public THolder {
    public:
        explicit THeld(std::unique_ptr<F> f) : f_(std::move(f)) {}
        std::type_index Type() const override { return std::type_index(typeid(F)); }
        void* Get() const override { return f_.get(); }
        void SetLocked(bool locked) const override {
            if constexpr (requires(F & f) { f.SetLocked(locked); }) f_->SetLocked(locked);
        }

    private:
        std::unique_ptr<F> f_;
    };
    std::vector<std::unique_ptr<THolder>> items_;
};

}  // namespace kiv
