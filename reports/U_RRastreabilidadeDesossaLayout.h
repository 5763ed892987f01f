#pragma once
// The report definition ppRelatorio of the deboning traceability window, as
// its form resource holds it: landscape A4, a page header that restates the
// filters beside the company logo, a group per run of rows of one product
// (CODIGO_PRODUTO) with the column captions, a line per weighing, the
// group's weight total, and after each group the box section (the
// sub-report ppSubReport1 with its child report ppChildReport1 in two
// columns); a page footer with the main data's USUARIO. Beside the title
// stands a hidden label, "Agrupado por produto", which the owner shows when
// it runs the report over the rows ordered by product.
//
// Every band and component carries its name, so that the band events (bound
// by the owner of the definition) and tests find them with findComponent /
// findBand. No event is bound here.
namespace report {
class Pipeline;
class Report;
}  // namespace report

namespace reports {

// The page header's label "Agrupado por produto", hidden in the definition.
inline constexpr const char* kRotuloAgrupadoPorProduto = "ppLabelAgrupadoPorProduto";

// Lays the definition into an empty report: ppBDEPipeline1 is the main data
// (the report rows), ppBDEPipeline2 the boxes of the section.
void DefinePpRelatorio(report::Report& ppRelatorio, report::Pipeline& ppBDEPipeline1,
                       report::Pipeline& ppBDEPipeline2);

}  // namespace reports
