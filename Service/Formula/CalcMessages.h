#pragma once
// The evaluator's messages. They are shown as they stand (no message table):
// the formula language speaks English, spellings included.
namespace calc {

inline constexpr const char* msgInvalidFormule = "invalid formule";
inline constexpr const char* msgOperand = "? operand ";
inline constexpr const char* msgInvalidValues = "Invalid values";
inline constexpr const char* msgInvalidExpression = "Invalid expression";
inline constexpr const char* msgWrongNumber = "Wrong number in ";
inline constexpr const char* msgStringEnd = "String value end error";
inline constexpr const char* msgInvalidFunction = "Invalid function ";
inline constexpr const char* msgInvalidFunctionEnd = "...)";
inline constexpr const char* msgInvalidVariableName = "Invalid varaible name ";
inline constexpr const char* msgUnbalanced = "Invalid formula (..)";
inline constexpr const char* msgConvert = "Error, convert to numeric value:";
inline constexpr const char* msgUnknownVariable = "Unknown variable:";
inline constexpr const char* msgInvalidCharInName = ", invalid character in name";
inline constexpr const char* msgNotEnoughParams = "Not enough params";
inline constexpr const char* msgNoNumberParams = "Error, not enough params";
inline constexpr const char* msgFunctionWithParams = "Internal error, function with params";
inline constexpr const char* msgInternalOpCode = "Internal error oper code ";
// Our own: a formula nested deeper than the evaluator allows.
inline constexpr const char* msgTooDeep = "Formula too deeply nested";

}  // namespace calc
