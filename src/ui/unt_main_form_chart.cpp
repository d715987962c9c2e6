// The nutrition schedule's tab of the main window: adding a day through the
// dialog "Период питания", the chart below the schedule and its
// demonstration button.
#include <QPushButton>

#include "document/document.h"
#include "ui/unt_chart.h"
#include "ui/unt_forms.h"
#include "ui/unt_main_form.h"
#include "ui/unt_nutritionday_dialog.h"

void TNutrivex::ConnectScheduleTab() {
  connect(Button2, &QPushButton::clicked, this, &TNutrivex::Button2Click);
  connect(&m_doc, &TDocument::nutritionChartChanged, this,
          [this] { AdvGDIPChartView1->ShowChart(m_doc.NutritionChart); });
  AdvGDIPChartView1->ShowChart(m_doc.NutritionChart);
}

void TNutrivex::ToolButton7Click() {
  Guard([this] {
    TFormNutritionDay* dialog = Forms().FormNutritionDay;
    if (!dialog) return;
    // The chart follows the schedule at once.
    if (m_doc.AddNutritionDay(*dialog) >= 0) m_doc.RefreshNutritionChart();
  });
}

void TNutrivex::Button2Click() {
  Guard([this] { m_doc.ShowNutritionChartDemonstration(); });
}
