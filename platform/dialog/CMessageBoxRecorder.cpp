/*
 * Recorders nest: the newest answers until its destructor reinstates the one before, so they must
 * end in reverse order of creation.
 */
#include "CMessageBoxRecorder.h"

#include <utility>

namespace {
CMessageBoxRecorder* s_active = nullptr;
}

CMessageBoxRecorder::CMessageBoxRecorder(int answer) : m_answer(answer), m_previous(s_active)
{
    s_active = this;
}

CMessageBoxRecorder::~CMessageBoxRecorder()
{
    s_active = m_previous;
}

CMessageBoxRecorder* CMessageBoxRecorder::Active()
{
    return s_active;
}

// Uses the answer set at this moment, so SetAnswer affects only later boxes.
int CMessageBoxRecorder::Answer(Record record)
{
    m_records.push_back(std::move(record));
    return m_answer;
}
