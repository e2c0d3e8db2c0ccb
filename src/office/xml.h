#pragma once
// The XML of package parts, through pugixml.
//
// - Parsing keeps the declaration and text that is only blanks where it is the
//   whole content of an element (<w:t xml:space="preserve"> </w:t>); no DTD is
//   read and no entity other than the five predefined ones is expanded.
// - Writing is raw (no indentation is added, so no text changes) in UTF-8.
// - Code that walks a parsed tree must not recurse: a hostile part may nest
//   elements arbitrarily deep. ForEachElement walks without recursion.
#include "office/package.h"

#include <pugixml.hpp>

#include <functional>
#include <string>
#include <string_view>

// Parses `bytes`; OfficeFormatError naming `partName` when it is not well-formed XML.
void ParseXml(pugi::xml_document& doc, std::string_view bytes, std::string_view partName);
// Parses a part of `pkg`.
void ParseXmlPart(pugi::xml_document& doc, const OfficePackage& pkg, std::string_view partName);
std::string SerializeXml(const pugi::xml_document& doc);

// Calls visit(element) for every element below `root` (not root itself) in
// document order. When visit returns false the element's children are skipped.
void ForEachElement(pugi::xml_node root, const std::function<bool(pugi::xml_node)>& visit);

// The first child element named `name`, creating it (appended) when there is none.
pugi::xml_node ChildOrAppend(pugi::xml_node parent, const char* name);
