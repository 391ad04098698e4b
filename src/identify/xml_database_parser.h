#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "identify/database_set.h"
#include "identify/database_stream.h"

namespace romwriter {

// An element's attributes as expat hands them: name, value, name, value, …, null.
class XmlAttributes {
 public:
  explicit XmlAttributes(const char** list) : list_(list) {}
  // The attribute's value; empty when the element has none of that name.
  std::string_view Get(std::string_view name) const;

 private:
  const char** list_;
};

// What one XML database format makes of the elements of its file. Depth 1 is the root element.
class XmlDatabaseFormat {
 public:
  virtual ~XmlDatabaseFormat() = default;
  virtual void StartElement(std::string_view name, const XmlAttributes& attributes,
                            int depth) = 0;
  virtual void EndElement(std::string_view name, int depth) = 0;
  // Character data, in pieces of any size.
  virtual void Text(std::string_view text) = 0;
};

// The format that reads a file whose root element is `root`, handing its sets to the sink;
// nullptr when no format knows that root.
using XmlFormatChooser = std::function<std::unique_ptr<XmlDatabaseFormat>(
    std::string_view root, const DatabaseSetSink& sink)>;

// Streams the file through expat a buffer at a time, so a database of any size is read in the
// same small memory. Only what the file itself holds is read: expat fetches no external DTD or
// entity, and refuses entities that expand without bound. Std::nullopt when the file was read
// whole; else why not, with the line.
std::optional<std::string> ParseXmlDatabase(DatabaseStream& stream, const XmlFormatChooser& choose,
                                            const DatabaseSetSink& sink);

}  // namespace romwriter
