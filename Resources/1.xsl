<?xml version="1.0" encoding="UTF-8"?>
<!--
  Report page. Run by QtXmlPatterns as XSLT 2.0 in backwards-compatible mode.
  Numbers arrive formatted by the program and are copied as they stand.
  QtXmlPatterns sorts unstably, so the peak rows carry a second key, their position in document
  order, to keep peaks of equal time in component order.
  Rows are written by named templates called from for-each: QtXmlPatterns leaks its compiled
  stylesheet whenever a transformation runs apply-templates.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

<xsl:template match="Report">
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=Utf-8"/>
</head>
<body>
<h1>Детальный углеводородный анализ</h1>

<h1>Хроматограммы</h1>
<table width="100%" cellspacing="0" cellpadding="4" style="margin-top: 10px" border="1">
<tr bgcolor="#f0f0f0"><td>Файл</td><td>название пробы</td></tr>
<xsl:for-each select="Files/File"><xsl:call-template name="file-row"/></xsl:for-each>
</table>

<div style="{check1}">
<h1>% Массовый</h1>
<table class="xxx" width="100%" cellspacing="0" cellpadding="4" style="margin-top: 10px" border="1">
<tr><td>группа</td><td>парафины</td><td>изопарафины</td><td>ароматика</td><td>нафтены</td><td>олефины</td><td>оксигенаты</td><td>итого</td></tr>
<xsl:for-each select="Mass/Row"><xsl:call-template name="table-row"/></xsl:for-each>
<xsl:for-each select="MassSum/Row"><xsl:call-template name="table-row"/></xsl:for-each>
</table>
</div>

<div style="{check2}">
<h1>% Объемный</h1>
<table width="100%" cellspacing="0" cellpadding="4" style="margin-top: 10px" border="1">
<tr><td>группа</td><td>парафины</td><td>изопарафины</td><td>ароматика</td><td>нафтены</td><td>олефины</td><td>оксигенаты</td><td>итого</td></tr>
<xsl:for-each select="Vol/Row"><xsl:call-template name="table-row"/></xsl:for-each>
<xsl:for-each select="VolSum/Row"><xsl:call-template name="table-row"/></xsl:for-each>
</table>
</div>

<div style="{check3}">
<h1>% Мольный</h1>
<table width="100%" cellspacing="0" cellpadding="4" style="margin-top: 10px" border="1">
<tr><td>группа</td><td>парафины</td><td>изопарафины</td><td>ароматика</td><td>нафтены</td><td>олефины</td><td>оксигенаты</td><td>итого</td></tr>
<xsl:for-each select="Mol/Row"><xsl:call-template name="table-row"/></xsl:for-each>
<xsl:for-each select="MolSum/Row"><xsl:call-template name="table-row"/></xsl:for-each>
</table>
</div>

<div style="{check4}">
<h1>Пики</h1>
<table width="100%" cellspacing="0" cellpadding="4" style="margin-top: 10px" border="1">
<tr bgcolor="#f0f0f0"><td>Компонент</td><td>Время</td><td>% Массовый</td><td>% Объемный</td><td>% Мольный</td></tr>
<xsl:for-each select="Components/Component">
<xsl:sort select="MIDtime" data-type="number"/>
<xsl:sort select="position()" data-type="number"/>
<xsl:call-template name="component-row"/>
</xsl:for-each>
<tr bgcolor="#f0f0f0"><td>Сумма определенных</td><td></td><td><xsl:value-of select="Components/Summa/Sm1"/></td><td><xsl:value-of select="Components/Summa/Sm2"/></td><td></td></tr>
<tr bgcolor="#f0f0f0"><td>Сумма неопределенных</td><td></td><td><xsl:value-of select="Components/Summa/Smu1"/></td><td><xsl:value-of select="Components/Summa/Smu2"/></td><td></td></tr>
</table>
</div>

<div style="{check5}">
<h1>Октановое число</h1>
<table width="100%" cellspacing="0" cellpadding="4" style="margin-top: 10px" border="0">
<tr><td>группа</td><td>исследовательский метод</td><td>моторный метод</td></tr>
<xsl:for-each select="Oktane/Element"><xsl:call-template name="octane-row"/></xsl:for-each>
<xsl:for-each select="OktSum/Row"><xsl:call-template name="table-row"/></xsl:for-each>
</table>
</div>
</body>
</html>
</xsl:template>

<!-- One chromatogram: File. -->
<xsl:template name="file-row">
<tr bgcolor="#f8f8f8"><td><xsl:value-of select="Name"/></td><td><xsl:value-of select="Desc"/></td></tr>
</xsl:template>

<!-- Rows of the carbon tables, their sum rows and the octane sum row: Row. -->
<xsl:template name="table-row">
<tr bgcolor="#f8f8f8"><xsl:for-each select="Value"><td><xsl:value-of select="Data"/></td></xsl:for-each></tr>
</xsl:template>

<!-- One peak: Component, which repeats its name before every value; the row shows it once. -->
<xsl:template name="component-row">
<tr bgcolor="#f8f8f8"><td><xsl:value-of select="Name[1]"/></td><td><xsl:value-of select="MIDtime"/></td><td><xsl:value-of select="CSen"/></td><td><xsl:value-of select="CVol"/></td><td><xsl:value-of select="CMol"/></td></tr>
</xsl:template>

<!-- One group of the octane table: Element. -->
<xsl:template name="octane-row">
<tr bgcolor="#f8f8f8"><td><xsl:value-of select="Name"/></td><td><xsl:value-of select="Method1"/></td><td><xsl:value-of select="Method2"/></td></tr>
</xsl:template>

</xsl:stylesheet>
