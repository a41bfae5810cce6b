/*
 * Defines the defaulted constructors and destructors of the reference-counting bases.
 */
#include "velqor2/AddRef.h"

IAddRef::IAddRef() = default;
IAddRef::~IAddRef() = default;

CThreadSafeAddRefImpl::CThreadSafeAddRefImpl() = default;
CThreadSafeAddRefImpl::~CThreadSafeAddRefImpl() = default;
