/*
 * Implements a CAD application, document, utility and model space in one object that answers
 * prompts from a queue of scripted answers and logs each utility and model-space call by name.
 * Each logged method first goes through call(), which records the name and can raise CadError on
 * the failAtCall-th call. Prompts then go through next(), which records the prompt and pops one
 * answer. Model-space additions are then passed on to DrawingModelSpace, which keeps the entities
 * in drawing.
 */
#include "cad/scriptedcad.h"

#include <algorithm>
#include <cctype>

// Base subobjects are initialised before members, so DrawingModelSpace receives drawing before
// drawing is constructed and may only keep the reference during construction.
ScriptedCad::ScriptedCad() : DrawingModelSpace(drawing) {}

CadApplication* ScriptedCad::attach() {
    // Every attempt is counted, including those that fail because running is false.
    ++attachCount;
    if (!running) return nullptr;
    visible = true;
    return this;
}

CadDocument& ScriptedCad::ActiveDocument() {
    // The object itself is the active document unless noDocument is set.
    if (noDocument) throw CadError("没有打开的图形");
    return *this;
}

double ScriptedCad::GetVariable(const std::string& name) {
    call("GetVariable");
    // The name is compared in upper case, so "ltscale" and "LtScale" both read drawing.ltscale;
    // any other name throws after the call was logged.
    std::string upper;
    for (char c : name)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "LTSCALE") return drawing.ltscale;
    throw CadError("未知的系统变量: " + name);
}

void ScriptedCad::call(const char* name) {
    calls.emplace_back(name);
    // Counting is 1-based over every logged call, and the name is recorded before the throw. With
    // failAtCall = 3 and the calls GetPoint, AddCircle, Update, Update throws before reaching the
    // drawing. A value of 0 or less never fails.
    if (failAtCall > 0 && static_cast<int>(calls.size()) == failAtCall)
        throw CadError(std::string("调用失败: ") + name);
}

ScriptedCad::Answer ScriptedCad::next(const std::string& prompt, bool isPoint,
                                      const std::optional<CadPoint3>& base) {
    // The prompt is recorded before any check, so cancelled and failing prompts also appear in
    // prompts.
    prompts.push_back({prompt, isPoint, base});
    if (answers.empty()) throw CadError::cancelled();
    Answer a = answers.front();
    answers.pop_front();
    if (a.kind == Answer::Cancel) throw CadError::cancelled();
    if (a.kind == Answer::Error) throw CadError(a.text);
    // A point prompt needs a Point answer and a string prompt a Text answer; a mismatch throws,
    // and the answer is already consumed.
    if (isPoint != (a.kind == Answer::Point)) throw CadError("脚本答案与提示不符: " + prompt);
    return a;
}

CadPoint3 ScriptedCad::GetPoint(const std::optional<CadPoint3>& base, const std::string& prompt) {
    call("GetPoint");
    return next(prompt, true, base).point;
}

std::string ScriptedCad::GetString(int allowSpaces, const std::string& prompt) {
    call("GetString");
    std::string t = next(prompt, false, std::nullopt).text;
    // With allowSpaces 0, "12 34" becomes "12"; without a space, find gives npos and substr keeps
    // the whole text.
    if (!allowSpaces) t = t.substr(0, t.find(' '));
    return t;
}

void ScriptedCad::Prompt(const std::string& message) {
    call("Prompt");
    messages.push_back(message);
}

CadObject ScriptedCad::AddPoint(const CadPoint3& p) {
    // Each model-space method logs first, so a failAtCall failure raises before the drawing
    // changes.
    call("AddPoint");
    return DrawingModelSpace::AddPoint(p);
}
CadObject ScriptedCad::AddCircle(const CadPoint3& c, double r) {
    call("AddCircle");
    return DrawingModelSpace::AddCircle(c, r);
}
CadObject ScriptedCad::AddText(const std::string& t, const CadPoint3& p, double h) {
    call("AddText");
    return DrawingModelSpace::AddText(t, p, h);
}
CadObject ScriptedCad::AddLine(const CadPoint3& a, const CadPoint3& b) {
    call("AddLine");
    return DrawingModelSpace::AddLine(a, b);
}
CadObject ScriptedCad::AddLightWeightPolyLine(const std::vector<double>& v) {
    call("AddLightWeightPolyLine");
    return DrawingModelSpace::AddLightWeightPolyLine(v);
}
CadObject ScriptedCad::AddHatch(int type, const std::string& name, bool assoc) {
    call("AddHatch");
    return DrawingModelSpace::AddHatch(type, name, assoc);
}
void ScriptedCad::AppendOuterLoop(CadObject hatch, const std::vector<CadObject>& loop) {
    call("AppendOuterLoop");
    DrawingModelSpace::AppendOuterLoop(hatch, loop);
}
CadObject ScriptedCad::InsertBlock(const CadPoint3& at, const std::string& file, double xs,
                                   double ys, double zs, double rotation) {
    call("InsertBlock");
    return DrawingModelSpace::InsertBlock(at, file, xs, ys, zs, rotation);
}
void ScriptedCad::Update(CadObject o) {
    call("Update");
    DrawingModelSpace::Update(o);
}
