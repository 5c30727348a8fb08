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
	Begin Label lblE1PROD_NAME
		Name                =    "lblE1PROD_NAME"
		Caption             =    "Name && &size"
		Alignment           =    0
		TabIndex            =    0
		Width               =    1400
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		BackStyle           =    0
	End
	Begin Image imgE1PROD_NAME
		Name                =    "imgE1PROD_NAME"
		Width               =    1400
		Height              =    900
		BorderStyle         =    1
		DataSource          =    "dsPRODUCT"
		DataField           =    "PROD_NAME"
	End
	Begin CommandButton cmdPRODUCTNew
		Name                =    "cmdPRODUCTNew"
		TabIndex            =    1
		Height              =    400
		Width               =    1100
		Caption             =    "New"
	End
	Begin CommandButton cmdPRODUCTUpdate
		Name                =    "cmdPRODUCTUpdate"
		TabIndex            =    2
		Height              =    400
		Width               =    1100
		Caption             =    "Update"
	End
	Begin CommandButton cmdPRODUCTDelete
		Name                =    "cmdPRODUCTDelete"
		TabIndex            =    3
		Height              =    400
		Width               =    1100
		Caption             =    "Delete"
	End
End
' Kadmo-Generated Global Declarations
Dim bPRODUCTBind As Integer

Sub dsPRODUCT_Validate(Action As Integer, Save As Integer)
' Kadmo Generated Code Section
	If kd_PreValidate(dsPRODUCT, Action, Save) Then
		Exit Sub
	End If


End Sub

Sub dsPRODUCT_Reposition()
' Kadmo Generated Code Section
	If dsPRODUCT.EditMode = DATA_EDITNONE Then
 		nNoRepos = nNoRepos + 1
		If dsPRODUCT.Recordset.RecordCount = 0 Then
			dsPRODUCT.Recordset.AddNew
 		End If
		nNoRepos = nNoRepos - 1
	End If
	If nNoRepos Then Exit Sub


End Sub

Sub cmdPRODUCTNew_Click()
' Kadmo Generated Code Section
	kd_NewButton Me, dsPRODUCT, nNoRepos, bPRODUCTUpdateFailed
	If Not bPRODUCTUpdateFailed Then
		PRODUCT_SetToScreen
	End If

End Sub

Sub cmdPRODUCTUpdate_Click()
' Kadmo Generated Code Section
	If dsPRODUCT.EditMode = dbEditAdd Then
		bPRODUCTBind = True
	End If
	If dsPRODUCT.EditMode <> dbEditNone Then
		kd_DS_Update Me, dsPRODUCT, nNoRepos, bPRODUCTUpdateFailed
		If Not bPRODUCTUpdateFailed Then PRODUCT_SetToScreen
	End If

End Sub

Sub cmdPRODUCTDelete_Click()
' Kadmo Generated Code Section
	PRODUCT_Reset
	kd_DeleteButton dsPRODUCT

End Sub

