#pragma once

#include "Context.h"
#include "Report.h"

namespace assetgen {

// Checks the text table (well-formed, one root, no repeated keys) and copies it to xml/text.xml.
class TextTableBuilder {
public:
    explicit TextTableBuilder(const Context& context) : m_context(context) {}

    Report run() const;

private:
    const Context& m_context;
};

}  // namespace assetgen
