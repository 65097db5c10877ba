/*
 * Recorders nest: each remembers the one active before it and puts it back when destroyed, so they
 * must end in reverse order of creation.
 */
#include "CDrawingRecorder.h"

namespace {
CDrawingRecorder* s_active = nullptr;
}

CDrawingRecorder::CDrawingRecorder() : m_previous(s_active)
{
    s_active = this;
}

CDrawingRecorder::~CDrawingRecorder()
{
    s_active = m_previous;
}

CDrawingRecorder* CDrawingRecorder::Active()
{
    return s_active;
}
