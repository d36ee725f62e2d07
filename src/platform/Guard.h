#pragma once
#include <exception>
#include <type_traits>
#include <utility>

#include "data/Errors.h"
#include "platform/Dialogs.h"

// Runs an event handler; an error it raises is shown in an error box over `parent` (the active
// window when none) and the program runs on. False when it failed.
template <typename F>
bool RunGuarded(F&& f, QWidget* parent = nullptr) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        Dialogs::ShowError(ErrorText(e), parent);
    } catch (...) {
        Dialogs::ShowError(QStringLiteral("Erreur inattendue."), parent);
    }
    return false;
}

// Wraps a slot for connect(): connect(button, &QPushButton::clicked, this, Guarded([this] {...}));
// Signal arguments the slot does not take are dropped, as Qt does for plain slots.
template <typename F>
auto Guarded(F f) {
    return [f = std::move(f)](auto&&... args) {
        RunGuarded([&] {
            if constexpr (std::is_invocable_v<const F&, decltype(args)...>)
                f(std::forward<decltype(args)>(args)...);
            else
                f();
        });
    };
}
