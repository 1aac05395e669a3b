/*
 * Shows a panel, checks the chosen account name and passes the result to the callback given to
 * Open. The stored callback doubles as the open flag, and the ways of closing the panel here all
 * go through Reply, which uses it up.
 */
#include "engine/identity/AccountPicker.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace engine {

void AccountPicker::Fields(FieldVisitor& v) {
    v.Field("tmp_Title", tmp_Title);
    v.Field("imgAccent", imgAccent);
    v.Field("inputAccount", inputAccount);
    v.Field("tmp_Error", tmp_Error);
}

bool AccountPicker::IsAccountName(const std::string& name) {
    // Explicit ASCII ranges keep the result independent of the locale.
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    });
}

void AccountPicker::Open(const std::string& title, Color accent, Answer answer) {
    // A picker left open by an earlier attempt counts as cancelled.
    if (m_answer) Reply(std::nullopt);
    m_answer = std::move(answer);
    if (tmp_Title) tmp_Title->SetText(title);
    if (imgAccent) imgAccent->color = accent;
    if (inputAccount) inputAccount->SetTextWithoutNotify("");
    if (tmp_Error) tmp_Error->GetGameObject()->SetActive(false);
    GetGameObject()->SetActive(true);
}

void AccountPicker::OnBtn_Account(const std::string& name) {
    // A listed name that breaks the rule is ignored and the panel stays open.
    if (IsAccountName(name)) Reply(name);
}

void AccountPicker::OnBtn_Continue() {
    const std::string name = inputAccount ? inputAccount->GetText() : std::string();
    if (IsAccountName(name)) {
        Reply(name);
        return;
    }
    if (tmp_Error) {
        tmp_Error->SetText(name.empty() ? "Enter an account name." : "Use letters, digits, '.', '_' or '-' (up to 64).");
        tmp_Error->GetGameObject()->SetActive(true);
    }
}

void AccountPicker::OnBtn_Cancel() { Reply(std::nullopt); }

void AccountPicker::Reply(std::optional<std::string> account) {
    // Taken out first, so a second Reply finds nothing to call. Hiding also comes before the call:
    // the callback may Open the picker again, and that new panel and answer must survive.
    auto answer = std::exchange(m_answer, nullptr);
    GetGameObject()->SetActive(false);
    if (answer) answer(std::move(account));
}

} // namespace engine
