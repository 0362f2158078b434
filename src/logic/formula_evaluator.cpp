#include "logic/formula_evaluator.h"

#include <cmath>
#include <string_view>

#include "logic/formula_work.h"

namespace kestron {
namespace {

using formula::Elements;
using formula::Fault;

// The texts that follow the formula in a report, the same in every language.
constexpr std::string_view kBadConstant = " (constans) ";
constexpr std::string_view kBadOnlineVariable = " (onlvar data type) ";
constexpr std::string_view kBadEventVariable = " (evalvar data type) ";
constexpr std::string_view kBadParameter = " (paramvalue) ";
constexpr std::string_view kMultiplyDivideFault = " (div or mply) ";
constexpr std::string_view kAddSubtractFault = " (add or sub) ";
constexpr std::string_view kLogicalAndFault = " (logical and) ";
// More operands than the working array holds. Descriptions never have such a
// formula; it is reported like the other faults rather than cut silently.
constexpr std::string_view kTooManyOperands = " (too many operands) ";
// A bit reference reads the integer value, which can always be read, so the
// bit texts " (onlbool value) " and " (evalbool value) " have no cause here.

// What a text evaluator shows.
constexpr std::string_view kTextResult = "Text!";

const FixedTable<TOnLIne_valtozok, 1000>& Variables(const DeviceTypeModel& model,
                                                    FormulaMode mode) {
  return mode == FormulaMode::OnLine ? model.online_variables : model.event_variables;
}

FixedTable<TOnLine_kiertekelo, 1000>& Evaluators(DeviceTypeModel& model, FormulaMode mode) {
  return mode == FormulaMode::OnLine ? model.online_evaluators : model.event_evaluators;
}

int FindVariable(const DeviceTypeModel& model, FormulaMode mode, std::string_view name) {
  return mode == FormulaMode::OnLine ? model.FindOnlineVariable(name)
                                     : model.FindEventVariable(name);
}

// One evaluator being computed; outcome collects the reports of the call.
struct Evaluation {
  const DeviceTypeModel& model;
  FormulaMode mode;
  const MessageCatalogue& messages;
  FormulaOutcome& outcome;
  std::string formula;  // stripped: the form the report shows

  void Report(std::string_view suffix) {
    // The program ends after the first box, so later reports add nothing.
    if (outcome.error_message) return;
    std::string text(messages.Text(Msg::EvaluatePhraseInvalid));
    text += formula;
    text += suffix;
    text += messages.Text(mode == FormulaMode::OnLine ? Msg::OnlineDataProcessingError
                                                      : Msg::EvaluatedDataProcessingError);
    outcome.error_message = std::move(text);
  }

  // The value of an operand; nullopt when a bit number is no integer, which
  // ends this evaluator. The first rule that applies decides.
  std::optional<double> OperandValue(std::string_view token) {
    if (token.size() >= 2 && token.front() == '[' && token.back() == ']') {
      if (const auto number = formula::ParseConstant(token.substr(1, token.size() - 2))) {
        return *number;
      }
      Report(kBadConstant);
      return 0.0;
    }
    if (const int found = FindVariable(model, mode, token); found >= 0) {
      const TOnLIne_valtozok& variable = Variables(model, mode)[static_cast<size_t>(found)];
      if (variable.type != type_code::kR) return variable.value;
      // A real that is not a number cannot be read as a value.
      if (std::isnan(variable.real)) {
        Report(mode == FormulaMode::OnLine ? kBadOnlineVariable : kBadEventVariable);
        return 0.0;
      }
      return variable.real;
    }
    std::string_view name = token;
    if (const size_t dollar = token.find('$'); dollar != std::string_view::npos) {
      const std::string_view number_text = token.substr(dollar + 1);
      const auto bit_number = formula::ParseBitNumber(number_text);
      if (!bit_number) {
        if (!outcome.bad_bit_number) outcome.bad_bit_number = std::string(number_text);
        return std::nullopt;
      }
      name = token.substr(0, dollar);
      const bool negated = !name.empty() && name.front() == '!';
      if (negated) name.remove_prefix(1);
      if (const int found = FindVariable(model, mode, name); found >= 0) {
        const auto bits =
            static_cast<uint32_t>(Variables(model, mode)[static_cast<size_t>(found)].value);
        const bool set = (bits & formula::BitMask(*bit_number)) != 0;
        return set != negated ? 1.0 : 0.0;
      }
      // Not a variable: the plain name may still be a parameter.
    }
    if (const int found = model.FindParameter(name); found >= 0) {
      const TPara_valtozok& parameter = model.parameters[static_cast<size_t>(found)];
      if (parameter.type != type_code::kR) return parameter.value;
      if (std::isnan(parameter.real_value)) {
        Report(kBadParameter);
        return 0.0;
      }
      return parameter.real_value;
    }
    return 0.0;  // an unknown name is no error
  }

  void ReportFault(Fault fault) {
    switch (fault) {
      case Fault::MultiplyDivide:
        Report(kMultiplyDivideFault);
        break;
      case Fault::AddSubtract:
        Report(kAddSubtractFault);
        break;
      case Fault::LogicalAnd:
        Report(kLogicalAndFault);
        break;
      case Fault::None:
        break;
    }
  }
};

void EvaluateAt(DeviceTypeModel& model, size_t index, FormulaMode mode,
                const MessageCatalogue& messages, FormulaOutcome& outcome) {
  auto& evaluators = Evaluators(model, mode);
  if (index >= evaluators.Count()) return;
  TOnLine_kiertekelo& target = evaluators[index];

  Evaluation evaluation{model, mode, messages, outcome, formula::StripFormula(target.formula)};
  // An empty formula has one empty operand and gives 0.
  Elements elements{};
  if (!formula::SplitFormula(evaluation.formula, elements)) evaluation.Report(kTooManyOperands);
  for (auto& element : elements) {
    if (element.token.empty()) continue;
    const auto value = evaluation.OperandValue(element.token);
    // A bit number that is no integer ends this evaluator only: the others of
    // the call do not depend on it and are still computed.
    if (!value) return;
    element.value = *value;
  }

  switch (target.type) {
    case type_code::kC:
    case type_code::kB:
    case type_code::kW:
    case type_code::kL:
    case type_code::kU: {
      const auto reduced = formula::ReduceArithmetic(elements);
      evaluation.ReportFault(reduced.first_fault);
      target.value = formula::ToInteger32(reduced.value);
      break;
    }
    case type_code::kI: {
      const auto reduced = formula::ReduceArithmetic(elements);
      evaluation.ReportFault(reduced.first_fault);
      const int32_t value = formula::ToInteger32(reduced.value);
      // The on-line block carries "I" in 16 bits; event values keep all 32.
      target.value = mode == FormulaMode::OnLine ? formula::CutTo16Bits(value) : value;
      break;
    }
    case type_code::kR: {
      const auto reduced = formula::ReduceArithmetic(elements);
      evaluation.ReportFault(reduced.first_fault);
      target.real = reduced.value;
      break;
    }
    case type_code::kS:
      target.text = kTextResult;
      break;
    case type_code::kN: {
      const auto reduced = formula::ReduceLogical(elements);
      evaluation.ReportFault(reduced.first_fault);
      target.value = reduced.value == 0.0 ? target.false_code : target.true_code;
      break;
    }
    default:
      break;  // undefined types keep their results
  }
}

FormulaOutcome EvaluateAll(DeviceTypeModel& model, FormulaMode mode,
                           const MessageCatalogue& messages,
                           const std::function<void()>* process_messages) {
  FormulaOutcome outcome;
  // The count is read anew each time: processing messages may change the table.
  for (size_t i = 0; i < Evaluators(model, mode).Count(); ++i) {
    // After a report the caller stops the cyclic timer only when this call
    // returns; letting messages through before that could start another
    // cyclic query, so they wait for the rest of the call.
    if (i % 10 == 0 && process_messages != nullptr && *process_messages && !outcome.error_message) {
      (*process_messages)();
    }
    EvaluateAt(model, i, mode, messages, outcome);
  }
  return outcome;
}

}  // namespace

FormulaOutcome EvaluateOne(DeviceTypeModel& model, uint16_t index, FormulaMode mode,
                           const MessageCatalogue& messages) {
  FormulaOutcome outcome;
  EvaluateAt(model, index, mode, messages, outcome);
  return outcome;
}

FormulaOutcome EvaluateAllOnline(DeviceTypeModel& model, const MessageCatalogue& messages,
                                 const std::function<void()>& process_messages) {
  return EvaluateAll(model, FormulaMode::OnLine, messages, &process_messages);
}

FormulaOutcome EvaluateAllEvents(DeviceTypeModel& model, const MessageCatalogue& messages) {
  return EvaluateAll(model, FormulaMode::Event, messages, nullptr);
}

}  // namespace kestron
