// The forms table: each row is an option of the viewer, a line of its usage
// and a row of the documentation.
#include "view/host_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/view_options.h"
#include "view_test_support.h"

namespace kestran::testing {
namespace {

TEST(HostFormsTest, EachFormIsAnOptionThatTheUsageExplains) {
  const std::string_view usage = usageText();
  for (const HostFormFacts& form : kHostForms) {
    ViewOptions options = parseArguments({form.option});
    EXPECT_EQ(options.problem, CommandLineProblem::kNone) << form.option;
    EXPECT_EQ(options.mode, ViewMode::kHostForm) << form.option;
    EXPECT_EQ(options.dialect, form.dialect) << form.option;
    EXPECT_EQ(parseArguments({form.option, "--sauce"}).problem,
              form.sauceMayFollow ? CommandLineProblem::kNone
                                  : CommandLineProblem::kNotApplicable)
        << form.option;
    const std::string firstLine(form.help.substr(0, form.help.find('\n')));
    const std::string padding(12 - form.option.size(), ' ');
    EXPECT_NE(usage.find("\n  " + std::string(form.option) + padding +
                         firstLine + "\n"),
              std::string_view::npos)
        << form.option;
  }
  EXPECT_EQ(parseArguments({"--sauce"}).problem,
            CommandLineProblem::kNotApplicable);
}

// The options of the table of forms in `file`, in its order.
std::vector<std::string> documentedForms(const std::string& file) {
  const std::string docs = readFile(kSourceDir + "/" + file);
  std::vector<std::string> options;
  // The line ends of the head and of the rule below it.
  std::size_t at = docs.find('\n', docs.find("| option |"));
  at = docs.find('\n', at + 1);
  while (at != std::string::npos && docs.compare(at + 1, 3, "| `") == 0) {
    const std::size_t start = at + 4;
    options.push_back(docs.substr(start, docs.find('`', start) - start));
    at = docs.find('\n', start);
  }
  return options;
}

// The options the manual page explains, but for those that are no form of
// a host.
std::vector<std::string> manualForms() {
  const std::string page = readFile(kSourceDir + "/man/kestran-view.1");
  std::vector<std::string> options;
  const std::string item = "\n.It Fl \\-";
  for (std::size_t at = 0; (at = page.find(item, at)) != std::string::npos;) {
    at += item.size();
    std::string option = "--";
    for (; page[at] != '\n'; ++at) {
      if (page[at] != '\\') option += page[at];
    }
    if (option != "--html" && option != "--sauce" && option != "--version") {
      options.push_back(option);
    }
  }
  return options;
}

TEST(HostFormsTest, TheDocumentationListsEveryFormInTheTablesOrder) {
  std::vector<std::string> options;
  for (const HostFormFacts& form : kHostForms) {
    options.emplace_back(form.option);
  }
  EXPECT_EQ(documentedForms("docs/display-files.md"), options);
  EXPECT_EQ(documentedForms("README.md"), options);
  EXPECT_EQ(manualForms(), options);
}

}  // namespace
}  // namespace kestran::testing
