#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "framework/json/JSON.h"

namespace Velkor::Libs::JSON {

// Base of the JSON-backed records. A record is a node of kind Object whose
// text is the text of its ToJSON() object at the moment it is written; it is read through
// its own members, so the node members (indexers, Add, As...) give nothing.
//
// Records are counted nodes like the rest: make them with MakeNode<T>(...) and hold them
// through JSONPtr<T>.
class JSONBasedClass : public JSONNode {
public:
    virtual void Init(const JSONObjectPtr& json) = 0;
    // Calls Init(json); the id is ignored unless a record overrides this.
    virtual void Init(const JSONObjectPtr& json, const std::optional<std::string>& id);
    virtual JSONObjectPtr ToJSON() const = 0;
    // The text under which the record is filed; fails with std::logic_error by default.
    virtual std::string GetPageIndex(std::string_view pageIndexKey) const;
    virtual bool IsSame(const JSONBasedClass& other) const;
    virtual bool Update(const JSONBasedClass& other);

    JSONNodeType Tag() const override { return JSONNodeType::Object; }
    bool IsObject() const override { return true; }
    std::string Value() const override;
    using JSONNode::Value;
    std::string Stringified() const override { return Value(); }
    bool TextIsEmpty() const override;
    std::optional<std::string> Text() const override;
    void WriteToStringBuilder(std::string& aSB, int aIndent, int aIndentInc, JSONTextMode aMode) const override;
    // Records have no binary form of their own; here a record writes its ToJSON() object.
    void Serialize(BinaryWriter& aWriter) const override;

    JSONNodePtr Accumulate(std::string_view, const JSONNodePtr&) override { return {}; }
    JSONNodePtr SafeAccumulate(std::string_view, const JSONNodePtr&) override { return {}; }
    JSONNodePtr Remove(std::string_view) override { return {}; }
    JSONNodePtr Remove(int) override { return {}; }
    JSONNodePtr Remove(const JSONNodePtr&) override { return {}; }

    double AsDouble() override { return 0; }
    void AsDouble(double) override {}
    int AsInt() override { return 0; }
    void AsInt(int) override {}
    int64_t AsLong() override { return 0; }
    void AsLong(int64_t) override {}
    float AsFloat() override { return 0; }
    void AsFloat(float) override {}
    std::string AsString() override { return {}; }
    void AsString(std::string_view) override {}
    bool AsBool() override { return false; }
    void AsBool(bool) override {}
    JSONArrayPtr AsArray() override { return {}; }
    JSONObjectPtr AsObject() override { return ToJSON(); }
};

// The generic record that only holds a JSON object.
class JSONObjectClass : public JSONBasedClass {
public:
    JSONObjectPtr Data;  // absent until Init

    using JSONBasedClass::Init;
    void Init(const JSONObjectPtr& json) override;
    // Data itself, not a copy: changes through it change the record.
    JSONObjectPtr ToJSON() const override { return Data; }
    // The compact text of Data; the key is not used.
    std::string GetPageIndex(std::string_view pageIndexKey) const override;
};

}  // namespace Velkor::Libs::JSON
