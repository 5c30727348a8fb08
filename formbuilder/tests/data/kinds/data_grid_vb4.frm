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
	Begin MSDBGrid.DBGrid grdPRODUCT
		Name                =    "grdPRODUCT"
		Width               =    3630
		Height              =    1250
		AllowAddNew         =    -1
		AllowUpdate         =    -1
		AllowRowSizing      =    -1
		AllowDelete         =    -1
		DataMode            =    0
		DataSource          =    "dsPRODUCT"
	End
End
' Kadmo-Generated Global Declarations
Dim bPRODUCTBind As Integer

Sub kdmTimer_Timer()
' Kadmo Generated Code Section
	grdPRODUCT.Columns.Item("PROD_NAME").Caption = "Product ""name"""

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

Sub grdPRODUCT_Change()
' Kadmo Generated Code Section
	bPRODUCTBind = True
	kd_SetEditMode dsPRODUCT

End Sub

