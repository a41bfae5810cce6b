/*
 * Keeps its own copy of the error text, null becoming empty, so returned pointers last as long as
 * the unmodified exception.
 */
#include "kwire/GenericException.h"

GenericException::GenericException(const char* text) : m_text(text ? text : "") {}

GenericException::GenericException(const std::string& text) : m_text(text) {}

GenericException::~GenericException() = default;

const char* GenericException::getText() const noexcept { return m_text.c_str(); }

const char* GenericException::what() const noexcept { return m_text.c_str(); }
