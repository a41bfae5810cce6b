/*
 * Keeps one order row and its update type for the caller; a later add replaces the row, and
 * getOrder shares it while the reader keeps its own reference.
 */
#include "session/responses/LastOrderUpdateResponseReader.h"

LastOrderUpdateResponseReader::LastOrderUpdateResponseReader() = default;

LastOrderUpdateResponseReader::~LastOrderUpdateResponseReader() = default;

ZelTableUpdateType LastOrderUpdateResponseReader::getUpdateType() { return m_updateType; }

IZelOrderRow* LastOrderUpdateResponseReader::getOrder() { return m_order.share(); }

void LastOrderUpdateResponseReader::add(IZelOrderRow* row) { m_order = RefPtr<IZelOrderRow>::adopt(row); }

void LastOrderUpdateResponseReader::setUpdateType(ZelTableUpdateType type) { m_updateType = type; }
