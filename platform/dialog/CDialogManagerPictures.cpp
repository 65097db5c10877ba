// The dialog manager's part that keeps the pictures' state: the picture
// messages answered from the model (how many cells fit from the back end),
// and the notifications of what the user pointed at and opened.
#include "CDialogManager.h"
#include "PictureMessages.h"

namespace {

int IntOf(WPARAM value)
{
    return static_cast<int>(static_cast<std::intptr_t>(value));
}

}  // namespace

LRESULT CDialogManager::AnswerPictureMessage(HWND control, CPictureModel& picture, CControlModel& model, UINT message,
                                             WPARAM wParam, LPARAM lParam)
{
    using What = ControlChange::What;
    switch (message) {
    case PCM_SETSTYLES: {
        const auto* styles = reinterpret_cast<const PictureCellStyle*>(lParam);
        picture.SetStyles(styles != nullptr ? std::vector<PictureCellStyle>(styles, styles + wParam)
                                            : std::vector<PictureCellStyle>{});
        Show(control, model, {What::Cells});
        return 0;
    }
    case PCM_SETCELLS: {
        const auto* cells = reinterpret_cast<const PICTURECELLS*>(lParam);
        if (cells == nullptr || cells->count < 0 || (cells->count > 0 && cells->values == nullptr))
            return FALSE;
        const auto count = static_cast<std::size_t>(cells->count);
        std::vector<std::uint8_t> marks;
        if (cells->marks != nullptr)
            marks.assign(cells->marks, cells->marks + count);
        picture.SetCells(cells->columns, std::vector<std::uint8_t>(cells->values, cells->values + count),
                         std::move(marks));
        Show(control, model, {What::Cells});
        return TRUE;
    }
    case PCM_SETMARKS: {
        const auto* marks = reinterpret_cast<const std::uint8_t*>(lParam);
        picture.SetMarks(marks != nullptr ? std::vector<std::uint8_t>(marks, marks + wParam) : std::vector<std::uint8_t>{});
        Show(control, model, {What::Marks});
        return 0;
    }
    case PCM_SETCURSOR: {
        const int previous = picture.SetCursor(IntOf(wParam));
        Show(control, model, {What::Cursor});
        return previous;
    }
    case PCM_GETCURSOR: return picture.Cursor();
    case PCM_SETDESCRIPTION: {
        const auto* text = reinterpret_cast<const char*>(lParam);
        picture.SetDescription(CString(text != nullptr ? text : ""));
        Show(control, model, {What::Value});
        return 0;
    }
    case PCM_GETCAPACITY: {
        auto* size = reinterpret_cast<POINT*>(lParam);
        int columns = 0;
        int rows = 0;
        if (size == nullptr || !GetWindowSystem()->GetPictureCapacity(control, columns, rows))
            return FALSE;
        size->x = columns;
        size->y = rows;
        return TRUE;
    }
    default: return 0;
    }
}

void CDialogManager::OnPictureInput(HWND control, CPictureModel& picture, CControlModel& model,
                                    const ControlInput& input)
{
    NMPICTURE info;
    switch (input.what) {
    case ControlInput::What::PictureCursor:
        if (!picture.HasCell(input.value) || picture.Cursor() == input.value)
            return;
        picture.SetCursor(input.value);
        Show(control, model, {ControlChange::What::Cursor});
        info.hdr.code = PCN_POINTED;
        break;
    case ControlInput::What::PictureActivated:
        if (!picture.HasCell(input.value))
            return;
        if (picture.Cursor() != input.value) {
            picture.SetCursor(input.value);
            Show(control, model, {ControlChange::What::Cursor});
            info.cell = input.value;
            info.hdr.code = PCN_POINTED;
            NotifyParent(control, info.hdr);
        }
        info.hdr.code = PCN_ACTIVATED;
        break;
    case ControlInput::What::PictureResized: info.hdr.code = PCN_RESIZED; break;
    default: return;
    }
    info.cell = input.what == ControlInput::What::PictureResized ? picture.Cursor() : input.value;
    NotifyParent(control, info.hdr);
}
