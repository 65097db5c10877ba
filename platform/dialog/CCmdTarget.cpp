/*
 * Walks the message maps from derived to base until one handles the command.
 */
#include "CCmdTarget.h"

BOOL CCmdTarget::OnCmdMsg(WORD code, WORD id)
{
    for (const CMessageMap* map = GetMessageMap(); map != nullptr; map = map->GetBase()) {
        if (map->DispatchCommand(*this, code, id))
            return TRUE;
    }
    return FALSE;
}
