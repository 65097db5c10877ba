// The dialog manager's part that keeps the controls' state: it answers the
// control messages from each control's model, has the window system show
// what changed, and turns what the user did into the model and the dialog's
// notifications.
#include <algorithm>
#include <cstring>

#include "CDialogManager.h"
#include "CommonControls.h"
#include "PictureMessages.h"
#include "ResourceModule.h"

namespace {

// WPARAM is unsigned and pointer wide, so a caller's -1 arrives as all ones; the way through
// intptr_t and the cut to int give -1 back, which "no selection" indexes depend on.
int IntOf(WPARAM value)
{
    return static_cast<int>(static_cast<std::intptr_t>(value));
}

// A null string parameter counts as empty text, so the models are handed a real string whatever
// the caller passed.
CString TextOf(LPARAM value)
{
    const auto* text = reinterpret_cast<const char*>(value);
    return CString(text != nullptr ? text : "");
}

bool IsListMessage(UINT message)
{
    return message >= LVM_FIRST && message <= LVM_GETSELECTEDCOUNT;
}

// What a list draws is the window system's to answer, through its typed
// calls: which rows it shows and how wide its columns are.
bool IsListViewQuestion(UINT message)
{
    switch (message) {
    case LVM_ENSUREVISIBLE:
    case LVM_GETTOPINDEX:
    case LVM_GETCOUNTPERPAGE:
    case LVM_GETCOLUMNWIDTH:
    case LVM_SETCOLUMNWIDTH: return true;
    default: return false;
    }
}

bool IsControlMessage(UINT message)
{
    if (IsListMessage(message) || (message >= PCM_FIRST && message <= PCM_LAST))
        return true;
    switch (message) {
    case PBM_SETPOS:
    case PBM_SETRANGE32:
    case PBM_GETRANGE:
    case PBM_GETPOS:
    case EM_SETSEL:
    case BM_GETCHECK:
    case BM_SETCHECK:
    case CB_ADDSTRING:
    case CB_GETCOUNT:
    case CB_GETCURSEL:
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN:
    case CB_SELECTSTRING:
    case CB_SETCURSEL: return true;
    default: return false;
    }
}

// The answer of a control of another kind to a message.
LRESULT WrongKind(UINT message)
{
    if (IsListMessage(message))
        return message == LVM_GETNEXTITEM || message == LVM_INSERTITEM || message == LVM_INSERTCOLUMN ? -1 : 0;
    if (message == CB_GETCOUNT)
        return 0;
    if (message == PCM_GETCURSOR || message == PCM_SETCURSOR)
        return -1;
    if (message >= CB_ADDSTRING && message <= CB_SETCURSEL)
        return CB_ERR;
    return 0;
}

}  // namespace

LRESULT AfxSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDialogManager* manager = AfxGetDialogManager();
    return manager != nullptr ? manager->SendMessage(window, message, wParam, lParam) : 0;
}

void CDialogManager::MakeControlModel(HWND control, Record& record, const DialogItemTemplate& item)
{
    record.model = CControlModel::ForKind(record.kind, item.style);
    if (!record.model)
        return;
    if (CListModel* list = record.model->List(); list != nullptr && list->OwnerData())
        list->SetOwnerText([this, control](int row, int column) { return AskOwner(control, row, column); });
    Show(control, *record.model, {});
}

const CControlModel* CDialogManager::GetControlModel(HWND window) const
{
    const Record* record = Find(window);
    return record != nullptr ? record->model.get() : nullptr;
}

void CDialogManager::SetEditMarks(HWND edit, std::span<const EditMark> marks)
{
    Record* record = Find(edit);
    if (record == nullptr || !record->model || record->kind != ControlKind::MultiLineEdit ||
        GetWindowSystem() == nullptr)
        return;
    record->model->Edit().SetMarks(GetWindowSystem()->GetWindowText(edit), marks);
    Show(edit, *record->model, {ControlChange::What::Marks});
}

void CDialogManager::OnTextSet(HWND window)
{
    Record* record = Find(window);
    if (record == nullptr || !record->model || record->kind != ControlKind::MultiLineEdit)
        return;
    // The back end put its caret at the start with the text; only marks
    // that were shown need showing gone.
    if (record->model->Edit().ForgetText())
        Show(window, *record->model, {ControlChange::What::Marks});
}

LRESULT CDialogManager::SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window == nullptr)
        return 0;
    if (!IsControlMessage(message))
        return Deliver(window, message, wParam, lParam);
    if (GetWindowSystem() == nullptr)
        return 0;
    if (IsListViewQuestion(message))
        return AskList(window, message, wParam, lParam);
    Record* record = Find(window);
    if (record == nullptr || !record->model)
        return WrongKind(message);
    return AnswerControlMessage(window, *record->model, message, wParam, lParam);
}

LRESULT CDialogManager::AskList(HWND list, UINT message, WPARAM wParam, LPARAM lParam) const
{
    const Record* record = Find(list);
    if (record == nullptr || !record->model || record->model->List() == nullptr)
        return WrongKind(message);
    IWindowSystem& system = *GetWindowSystem();
    switch (message) {
    case LVM_ENSUREVISIBLE: return system.EnsureRowVisible(list, IntOf(wParam), lParam != 0) ? TRUE : FALSE;
    case LVM_GETTOPINDEX: return system.GetTopRow(list);
    case LVM_GETCOUNTPERPAGE: return system.GetRowsPerPage(list);
    case LVM_GETCOLUMNWIDTH: return system.GetColumnWidth(list, IntOf(wParam));
    case LVM_SETCOLUMNWIDTH: return system.SetColumnWidth(list, IntOf(wParam), static_cast<int>(lParam)) ? TRUE : FALSE;
    default: return 0;
    }
}

// The window system knows only the field's height, so the bottom edge is put back from the record:
// a field at top 50 with a dropped height of 120 reports bottom 170, whatever the field measures.
RECT CDialogManager::GetWindowRect(HWND window) const
{
    RECT rect = GetWindowSystem()->GetWindowRect(window);
    const Record* record = Find(window);
    if (record != nullptr && record->droppedHeight >= 0)
        rect.bottom = rect.top + record->droppedHeight;
    return rect;
}

// Keeps the round trip with GetWindowRect: the height given here is the one reported later, so a
// caller can read the rectangle, shift it and write it back without losing the dropped list.
// Controls at -1 stay at -1 and go on reporting their real window.
void CDialogManager::MoveWindow(HWND window, const RECT& rect, bool repaint)
{
    if (Record* record = Find(window); record != nullptr && record->droppedHeight >= 0)
        record->droppedHeight = rect.bottom - rect.top;
    GetWindowSystem()->MoveWindow(window, rect, repaint);
}

// Without a window system only the display is skipped; the model has already taken the change.
void CDialogManager::Show(HWND control, const CControlModel& model, const ControlChange& change) const
{
    if (IWindowSystem* system = GetWindowSystem())
        system->ShowControl(control, model, change);
}

LRESULT CDialogManager::AnswerControlMessage(HWND control, CControlModel& model, UINT message, WPARAM wParam,
                                             LPARAM lParam)
{
    using What = ControlChange::What;
    if (CComboBoxModel* combo = model.Combo())
        return AnswerComboMessage(control, *combo, model, message, wParam, lParam);
    if (CListModel* list = model.List())
        return AnswerListMessage(control, *list, model, message, wParam, lParam);
    if (CPictureModel* picture = model.Picture())
        return AnswerPictureMessage(control, *picture, model, message, wParam, lParam);
    switch (message) {
    case EM_SETSEL:
        if (model.GetKind() == CControlModel::Kind::Edit) {
            model.Edit().SetSelection(GetWindowSystem()->GetWindowText(control), IntOf(wParam), static_cast<int>(lParam));
            Show(control, model, {What::Selection});
        }
        return 0;
    case BM_GETCHECK: return model.Check();
    case BM_SETCHECK:
        model.SetCheck(IntOf(wParam));
        Show(control, model, {What::Check});
        return 0;
    default: break;
    }
    if (model.GetKind() != CControlModel::Kind::Progress)
        return WrongKind(message);
    CProgressModel& bar = model.Progress();
    switch (message) {
    case PBM_SETRANGE32: {
        const LRESULT previous = bar.SetRange(IntOf(wParam), static_cast<int>(lParam));
        Show(control, model, {What::Value});
        return previous;
    }
    case PBM_GETRANGE:
        if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) {
            range->iLow = bar.Low();
            range->iHigh = bar.High();
        }
        return wParam != 0 ? bar.Low() : bar.High();
    case PBM_SETPOS: {
        const int previous = bar.SetPosition(IntOf(wParam));
        Show(control, model, {What::Value});
        return previous;
    }
    case PBM_GETPOS: return bar.Position();
    default: return 0;
    }
}

LRESULT CDialogManager::AnswerComboMessage(HWND control, CComboBoxModel& combo, CControlModel& model, UINT message,
                                           WPARAM wParam, LPARAM lParam)
{
    using What = ControlChange::What;
    switch (message) {
    case CB_ADDSTRING: {
        const int index = combo.AddString(TextOf(lParam));
        Show(control, model, {What::ItemInserted, index, index});
        return index;
    }
    case CB_GETCOUNT: return combo.Count();
    // Typing in an editable box doesn't touch the model's selection, so the field's present text
    // is passed along for the model to judge by.
    case CB_GETCURSEL:
        return combo.CurrentSelection(combo.Editable() ? GetWindowSystem()->GetWindowText(control) : CString());
    // Shown whatever the answer, unlike CB_SELECTSTRING below: by the Win32 convention index -1
    // clears the selection and yet answers CB_ERR, so the answer can't tell whether there is
    // something to show.
    case CB_SETCURSEL: {
        const int index = combo.SetSelection(IntOf(wParam));
        Show(control, model, {What::Selection});
        return index;
    }
    case CB_SELECTSTRING: {
        const int index = combo.SelectString(IntOf(wParam), TextOf(lParam));
        if (index != CB_ERR)
            Show(control, model, {What::Selection});
        return index;
    }
    case CB_GETLBTEXTLEN:
    case CB_GETLBTEXT: {
        CString text;
        if (!combo.ItemText(IntOf(wParam), text))
            return CB_ERR;
        // The message carries no buffer size, so the caller must have room for the length from
        // CB_GETLBTEXTLEN plus one: "abc" copies four bytes, terminator included, and answers 3.
        if (auto* buffer = reinterpret_cast<char*>(lParam); buffer != nullptr && message == CB_GETLBTEXT)
            std::memcpy(buffer, text.GetString(), text.Size() + 1);
        return text.GetLength();
    }
    default: return WrongKind(message);
    }
}

void CDialogManager::ControlInputProcedure(HWND control, const ControlInput& input)
{
    if (CDialogManager* self = AfxGetDialogManager())
        self->OnControlInput(control, input);
}

void CDialogManager::OnControlInput(HWND control, const ControlInput& input)
{
    Record* record = Find(control);
    if (record == nullptr)
        return;
    CControlModel* model = record->model.get();
    CComboBoxModel* combo = model != nullptr ? model->Combo() : nullptr;
    CListModel* list = model != nullptr ? model->List() : nullptr;
    switch (input.what) {
    case ControlInput::What::Clicked:
        if (model != nullptr)
            model->SetCheck(input.value);
        NotifyCommand(control, BN_CLICKED);
        return;
    case ControlInput::What::TextEdited: NotifyCommand(control, EN_CHANGE); return;
    case ControlInput::What::SelectionMoved: {
        if (model == nullptr || model->GetKind() != CControlModel::Kind::Edit)
            return;
        model->Edit().SetSelection(GetWindowSystem()->GetWindowText(control), input.value, input.focused);
        SELCHANGE change;
        change.nmhdr.code = EN_SELCHANGE;
        change.chrg.cpMin = std::min(model->Edit().SelectionStart(), model->Edit().SelectionEnd());
        change.chrg.cpMax = std::max(model->Edit().SelectionStart(), model->Edit().SelectionEnd());
        change.seltyp = change.chrg.cpMin < change.chrg.cpMax ? SEL_TEXT : SEL_EMPTY;
        NotifyParent(control, change.nmhdr);
        return;
    }
    case ControlInput::What::ComboSelection:
    case ControlInput::What::ComboChosen:
        if (combo == nullptr)
            return;
        combo->SetSelection(input.value);
        if (input.what == ControlInput::What::ComboChosen)
            NotifyCommand(control, CBN_SELENDOK);
        return;
    default: break;
    }
    if (CPictureModel* picture = model != nullptr ? model->Picture() : nullptr) {
        OnPictureInput(control, *picture, *model, input);
        return;
    }
    if (list == nullptr)
        return;
    switch (input.what) {
    case ControlInput::What::ListState: {
        CListModel::StateChanges changes;
        list->SetUserState(input.value, input.focused, changes);
        NotifyStateChanges(control, *list, changes);
        return;
    }
    case ControlInput::What::ListRowsSelected:
    case ControlInput::What::ListRowsUnselected: {
        CListModel::StateChanges changes;
        if (list->SetUserRows(input.value, input.last, input.what == ControlInput::What::ListRowsSelected, changes))
            NotifyStateChanges(control, *list, changes);
        return;
    }
    case ControlInput::What::ListFocus: list->SetUserFocus(input.value); return;
    case ControlInput::What::ListActivated: {
        if (!list->HasRow(input.value))
            return;
        NMITEMACTIVATE info;
        info.hdr.code = LVN_ITEMACTIVATE;
        info.iItem = input.value;
        info.uNewState = LVIS_SELECTED | LVIS_FOCUSED;
        NotifyParent(control, info.hdr);
        return;
    }
    case ControlInput::What::ColumnClicked: {
        NMLISTVIEW info;
        info.hdr.code = LVN_COLUMNCLICK;
        info.iItem = -1;
        info.iSubItem = input.value;
        NotifyParent(control, info.hdr);
        return;
    }
    default: return;
    }
}

// Packs the id into the low word and the code into the high one: id 1001 with EN_CHANGE (0x0300)
// gives 0x030003E9. The id is cut to 16 bits, so -1 reaches the dialog as 65535.
void CDialogManager::NotifyCommand(HWND control, WORD code) const
{
    const Record* record = Find(control);
    if (record == nullptr || record->dialog == nullptr)
        return;
    Send(record->dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(record->id), code), reinterpret_cast<LPARAM>(control));
}

// Fills in the sender, so callers set only the code and their own fields. The header must be the
// first member of the caller's structure, since the dialog casts the pointer back by code and may
// write answers into it, as AskOwner expects. Answers 0 without sending when the dialog has no
// record.
LRESULT CDialogManager::NotifyParent(HWND control, NMHDR& header) const
{
    const Record* record = Find(control);
    if (record == nullptr || record->dialog == nullptr || Find(record->dialog) == nullptr)
        return 0;
    header.hwndFrom = control;
    header.idFrom = static_cast<WORD>(record->id);
    return Send(record->dialog, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}
