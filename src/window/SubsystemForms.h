#pragma once

// The main window is put together from forms: Main.ui makes the frame and the pages,
// and each subsystem sets up its own form (a .ui file of its folder) onto a host
// widget that an earlier form made, a page of pcMain or a tab inside a page. So two
// subsystems never edit the same .ui file.
//
// Form<Ui::X, &Ui::Y::host> is the form X set up onto the widget `host` of form Y.
// The window derives from all its forms, so every control is a member under its own
// name. SubsystemForms<...> sets them up in the order listed; EndOfForms closes the
// list, so that every real entry ends with a comma and adding one is one line.

namespace subsystem_forms_detail {
template <typename MemberPointer>
struct OwnerOf;
template <typename Owner, typename Member>
struct OwnerOf<Member Owner::*> {
    using type = Owner;
};
}  // namespace subsystem_forms_detail

template <typename UiForm, auto Host>
struct Form : UiForm {
    template <typename Window>
    void setUpOn(Window& window) {
        using HostForm = typename subsystem_forms_detail::OwnerOf<decltype(Host)>::type;
        UiForm::setupUi(static_cast<HostForm&>(window).*Host);
    }
};

struct EndOfForms {
    template <typename Window>
    void setUpOn(Window&) {}
};

template <typename... Forms>
struct SubsystemForms : Forms... {
    template <typename Window>
    void setUpForms(Window& window) {
        (Forms::setUpOn(window), ...);
    }
};
