VERSION 2.00
Begin Form frmKinds
	Caption = "Kinds"
	Name                =    "frmKinds"
	Caption             =    "Kinds"
	Begin Timer kdmTimer
		Name                =    "kdmTimer"
		Interval            =    100
		Enabled             =    0
	End
	Begin Data dsPRODUCT
		Name                =    "dsPRODUCT"
		Caption             =    "PRODUCT"
		Width               =    2156
		Height              =    273
	End
	Begin SpreadSheet grdPRODUCT
		Name                =    "grdPRODUCT"
		Width               =    5070
		Height              =    1250
		DataSource          =    "dsPRODUCT"
	End
	Begin CommandButton cmdPRODUCTDelete
		Name                =    "cmdPRODUCTDelete"
		Height              =    400
		Width               =    1100
		Caption             =    "Delete"
	End
End
' Kadmo-Generated Global Declarations
Dim bPRODUCTBind As Integer

Sub Form_Load()
' Kadmo Generated Code Section 
	grdPRODUCT.MaxCols = 3
	grdPRODUCT.Row = 0

	grdPRODUCT.DAutoSave = True
	grdPRODUCT.DAutoSizeCols = SS_AUTOSIZE_MAX_COL_WIDTH
	grdPRODUCT.DisplayRowHeaders = False
	grdPRODUCT.EditModePermanent = True
	grdPRODUCT.EditMOdeReplace = True
	grdPRODUCT.MaxRows = -1
	grdPRODUCT.ProcessTab = True
	grdPRODUCT.VirtualMaxRows = 10000
	grdPRODUCT.VirtualMode = True

	grdPRODUCT.Col = 1
	grdPRODUCT.Action = SS_ACTION_INSERT_COL
	grdPRODUCT.DataField = "PROD_NAME"

	grdPRODUCT.Col = 2
	grdPRODUCT.Action = SS_ACTION_INSERT_COL
	grdPRODUCT.DataField = "PRICE"

	grdPRODUCT.Col = 3
	grdPRODUCT.Action = SS_ACTION_INSERT_COL
	grdPRODUCT.DataField = "IN_STOCK"

	'Set column to show Check Boxes.
	grdPRODUCT.Col = 3
	grdPRODUCT.Row = -1
	grdPRODUCT.CellType = SS_CELL_TYPE_CHECKBOX
	grdPRODUCT.TypeCheckCenter = True
	grdPRODUCT.TypeCheckText = "Yes"

End Sub

Sub dsPRODUCT_Validate(Action As Integer, Save As Integer)
' Kadmo Generated Code Section
	If kd_PreValidate(dsPRODUCT, Action, Save) Then
		Exit Sub
	End If


End Sub

Sub dsPRODUCT_Reposition()
' Kadmo Generated Code Section
	If nNoRepos Then Exit Sub


End Sub

Sub grdPRODUCT_DataAddNew()
' Kadmo Generated Code Section
	dsPRODUCT.Recordset.AddNew

End Sub

Sub grdPRODUCT_Change(Row As Long, Col As Long)
' Kadmo Generated Declarations
	Dim nErr As Integer

' Kadmo Generated Code Section
	bPRODUCTBind = True

End Sub

Sub cmdPRODUCTDelete_Click()
' Kadmo Generated Code Section
	kd_fpGridDelete dsPRODUCT, grdPRODUCT

End Sub

