VERSION 2.00
Begin Form frmProducts
	Caption = "Products"
	Name                =    "frmProducts"
	Caption             =    "Products"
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
	Begin Label lblE1PROD_NO
		Name                =    "lblE1PROD_NO"
		Caption             =    "Pr&oduct no."
		Alignment           =    1
		TabIndex            =    0
		Width               =    1300
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		BackStyle           =    0
	End
	Begin TextBox tbxE1PROD_NO
		Name                =    "tbxE1PROD_NO"
		Width               =    2000
		Height              =    273
		Alignment           =    2
		BackColor           =    12632256
		ForeColor           =    0
		TabIndex            =    1
		DataSource          =    "dsPRODUCT"
		DataField           =    "PROD_NO"
	End
	Begin Label lblE1PROD_NAME
		Name                =    "lblE1PROD_NAME"
		Caption             =    "&Name && size"
		Alignment           =    0
		TabIndex            =    2
		Width               =    1400
		Height              =    273
		BackColor           =    16777215
		ForeColor           =    0
		BackStyle           =    0
	End
	Begin TextBox tbxE1PROD_NAME
		Name                =    "tbxE1PROD_NAME"
		Width               =    4800
		Height              =    273
		HelpContextID       =    1052
		FontBold            =    -1
		FontName            =    "Arial"
		FontSize            =    10
		MaxLength           =    40
		Alignment           =    0
		BackColor           =    16777215
		ForeColor           =    0
		TabIndex            =    3
		DataSource          =    "dsPRODUCT"
		DataField           =    "PROD_NAME"
	End
	Begin Label lblE1DESCRIPTION
		Name                =    "lblE1DESCRIPTION"
		Caption             =    "Description"
		Alignment           =    0
		TabIndex            =    4
		Width               =    1100
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		BackStyle           =    0
	End
	Begin TextBox tbxE1DESCRIPTION
		Name                =    "tbxE1DESCRIPTION"
		Width               =    4800
		Height              =    900
		ScrollBars          =    2
		MultiLine           =    -1
		Alignment           =    0
		BackColor           =    12632256
		ForeColor           =    0
		TabIndex            =    5
		DataSource          =    "dsPRODUCT"
		DataField           =    "DESCRIPTION"
	End
	Begin Label lblE1DISCONTINUED
		Name                =    "lblE1DISCONTINUED"
		Caption             =    "Status"
		Alignment           =    0
		TabIndex            =    6
		Width               =    700
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		BackStyle           =    0
	End
	Begin CheckBox chkE1DISCONTINUED
		Name                =    "chkE1DISCONTINUED"
		Width               =    364
		Height              =    273
		Appearance          =    1
		BackColor           =    12632256
		ForeColor           =    0
		TabIndex            =    7
		Caption             =    "Yes"
	End
	Begin Label lblE1CATEGORY
		Name                =    "lblE1CATEGORY"
		Caption             =    "Category"
		Alignment           =    0
		TabIndex            =    8
		Width               =    900
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		BackStyle           =    0
	End
	Begin ComboBox cbxE1CATEGORY
		Name                =    "cbxE1CATEGORY"
		Width               =    1952
		Height              =    1092
		Sorted              =    -1
		Style               =    1
		BackColor           =    12632256
		ForeColor           =    0
		TabIndex            =    9
	End
	Begin Label lblE1PACKAGING
		Name                =    "lblE1PACKAGING"
		Caption             =    "Packed as"
		Alignment           =    0
		TabIndex            =    10
		Width               =    1000
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		BackStyle           =    0
	End
	Begin ListBox lbxE1PACKAGING
		Name                =    "lbxE1PACKAGING"
		Width               =    1600
		Height              =    1092
		Columns             =    2
		BackColor           =    12632256
		ForeColor           =    0
		TabIndex            =    11
	End
	Begin Label lblE1PHOTO
		Name                =    "lblE1PHOTO"
		Caption             =    "Photo"
		Alignment           =    0
		TabIndex            =    12
		Width               =    600
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		BackStyle           =    0
	End
	Begin PictureBox picE1PHOTO
		Name                =    "picE1PHOTO"
		Width               =    1400
		Height              =    900
		Align               =    0
		AutoRedraw          =    0
		AutoSize            =    -1
		BorderStyle         =    0
		ClipControls        =    0
		DrawMode            =    13
		DrawStyle           =    0
		DrawWidth           =    1
		BackColor           =    12632256
		ForeColor           =    0
		TabIndex            =    13
		DataSource          =    "dsPRODUCT"
		DataField           =    "PHOTO"
	End
	Begin Label lblE1STOCK_LEVEL
		Name                =    "lblE1STOCK_LEVEL"
		Caption             =    "Stock"
		Alignment           =    0
		TabIndex            =    14
		Width               =    600
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		BackStyle           =    0
	End
	Begin GaugeLib.Gauge gauE1STOCK_LEVEL
		Name                =    "gauE1STOCK_LEVEL"
		Width               =    960
		Height              =    720
		Max                 =    500
		Min                 =    1
		NeedleWidth         =    2
		Style               =    2
		AutoSize            =    0
		BackColor           =    12632256
		ForeColor           =    0
		TabIndex            =    15
	End
	Begin Image imgE1THUMBNAIL
		Name                =    "imgE1THUMBNAIL"
		Width               =    960
		Height              =    720
		BorderStyle         =    1
		DataSource          =    "dsPRODUCT"
		DataField           =    "THUMBNAIL"
	End
	Begin CommandButton cmdPRODUCTNew
		Name                =    "cmdPRODUCTNew"
		TabIndex            =    16
		Height              =    400
		Width               =    1100
		Caption             =    "New"
	End
	Begin CommandButton cmdPRODUCTUpdate
		Name                =    "cmdPRODUCTUpdate"
		TabIndex            =    17
		Height              =    400
		Width               =    1100
		Caption             =    "Update"
	End
	Begin CommandButton cmdPRODUCTDelete
		Name                =    "cmdPRODUCTDelete"
		TabIndex            =    18
		Height              =    400
		Width               =    1100
		Caption             =    "Delete"
	End
	Begin Data dsPRICE_BREAK
		Name                =    "dsPRICE_BREAK"
		Caption             =    "PRICE_BREAK"
		Width               =    2577
		Height              =    273
	End
	Begin MSDBGrid.DBGrid grdPRICE_BREAK
		Name                =    "grdPRICE_BREAK"
		Width               =    3630
		Height              =    1250
		AllowAddNew         =    -1
		AllowUpdate         =    -1
		AllowRowSizing      =    -1
		AllowDelete         =    -1
		DataMode            =    0
		DataSource          =    "dsPRICE_BREAK"
	End
End
' Kadmo-Generated Global Declarations
Dim bPRODUCTBind As Integer
Dim bPRICE_BREAKBind As Integer

' Kadmo-Generated Form Level Procedure
Sub PRODUCT_SetToScreen()
'Kadmo Generated Code Section
		chkE1DISCONTINUED.Value = kd_CB_FieldXlateValue(chkE1DISCONTINUED, dsPRODUCT.Recordset.Fields("DISCONTINUED"), "Y", "N")
		kdmGetNewListField cbxE1CATEGORY, dsPRODUCT, "CATEGORY", Product_Categories_List(), bNoClick
		kdmGetNewListField lbxE1PACKAGING, dsPRODUCT, "PACKAGING", Pack_Sizes_List(), bNoClick

End Sub

' Kadmo-Generated Form Level Procedure
Sub frmProducts_Repopulate()
'Kadmo Generated Code Section
	PRICE_BREAK_DoRefresh dsPRODUCT
	PRICE_BREAK_SetToScreen

End Sub

Sub Form_Load()
' Kadmo Generated Declarations 
	Dim lWindowStyle As Long

' Kadmo Generated Code Section 
	lWindowStyle = GetWindowLong(tbxE1PROD_NAME.hWnd, GWL_STYLE)
	lWindowStyle = lWindowStyle Or ES_UPPERCASE
	lWindowStyle = SetWindowLong(tbxE1PROD_NAME.hWnd, GWL_STYLE, lWindowStyle)
	kd_LoadList cbxE1CATEGORY, Product_Categories_List()
	kd_LoadList lbxE1PACKAGING, Pack_Sizes_List()

End Sub

Sub kdmTimer_Timer()
' Kadmo Generated Code Section
	Set axPRODUCT_Ctrl(0) = tbxE1PROD_NO
	Set axPRODUCT_Ctrl(1) = tbxE1PROD_NAME
	Set axPRODUCT_Ctrl(2) = tbxE1DESCRIPTION
	Set axPRODUCT_Ctrl(3) = chkE1DISCONTINUED
	grdPRICE_BREAK.Columns.Item("MIN_QTY").Caption = "From ""quantity"""
	grdPRICE_BREAK.Columns.Item("UNIT_PRICE").Caption = "Unit price"

End Sub

Sub dsPRODUCT_Validate(Action As Integer, Save As Integer)
' Kadmo Generated Code Section
	If kd_PreValidate(dsPRODUCT, Action, Save) Then
		Exit Sub
	End If


		If tbxE1PROD_NO.Text = "" Then
			Beep
			MsgBox("PROD_NO is a required field; record not saved!")
			GoTo PRODUCT_BadData
		End If
			dsPRODUCT.Recordset.Fields("DISCONTINUED") = kd_CB_ControlXlateValue(chkE1DISCONTINUED, dsPRODUCT.Recordset.Fields("DISCONTINUED"), "Y", "N")
		FnErr = kdmSetNewListField(cbxE1CATEGORY, dsPRODUCT, "CATEGORY", Product_Categories_List(), True, bNoClick)
		If FnErr = False Then
			Beep
			MsgBox("Not a valid value for field CATEGORY; record not saved!")
			GoTo PRODUCT_BadData
		End If
		FnErr = kdmSetNewListField(lbxE1PACKAGING, dsPRODUCT, "PACKAGING", Pack_Sizes_List(), False, bNoClick)
		If FnErr = False Then
			Beep
			MsgBox("Not a valid value for field PACKAGING; record not saved!")
			GoTo PRODUCT_BadData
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


		If IsNull(dsPRODUCT.Recordset.Fields("STOCK_LEVEL")) Then
			gauE1STOCK_LEVEL.Value = kd_NullValue(dsPRODUCT.Recordset.Fields("STOCK_LEVEL"))
		Else
			gauE1STOCK_LEVEL.Value = dsPRODUCT.Recordset.Fields("STOCK_LEVEL")
		End If

End Sub

Sub tbxE1PROD_NO_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
		kd_SetEditMode dsPRODUCT

End Sub

Sub tbxE1PROD_NAME_GotFocus()
' Kadmo Generated Code Section
'  Autoselect text when control gets focus 
	tbxE1PROD_NAME.SelStart = 0
	tbxE1PROD_NAME.SelLength = 64000

End Sub

Sub tbxE1PROD_NAME_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
		kd_SetEditMode dsPRODUCT

End Sub

Sub tbxE1DESCRIPTION_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
		kd_SetEditMode dsPRODUCT

End Sub

Sub chkE1DISCONTINUED_Click()
' Kadmo Generated Code Section
	If bNoClick Then Exit Sub

	If bFormLoaded Then
		bPRODUCTBind = True
		kd_SetEditMode dsPRODUCT
	End If

End Sub

Sub cbxE1CATEGORY_Click()
' Kadmo Generated Code Section
	If bNoClick Then Exit Sub

	If bFormLoaded Then
		bPRODUCTBind = True
		kd_SetEditMode dsPRODUCT
	End If

End Sub

Sub cbxE1CATEGORY_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
	If bFormLoaded Then
		bPRODUCTBind = True
		kd_SetEditMode dsPRODUCT
	End If

End Sub

Sub lbxE1PACKAGING_Click()
' Kadmo Generated Code Section
	If bNoClick Then Exit Sub

	If bFormLoaded Then
		bPRODUCTBind = True
		kd_SetEditMode dsPRODUCT
	End If

End Sub

Sub cmdPRODUCTNew_Click()
' Kadmo Generated Code Section
	kd_NewButton Me, dsPRODUCT, nNoRepos, bPRODUCTUpdateFailed
	If Not bPRODUCTUpdateFailed Then
		tbxE1PROD_NO.SetFocus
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
	tbxE1PROD_NO.SetFocus    'set focus to first field of datasource

End Sub

Sub dsPRICE_BREAK_Validate(Action As Integer, Save As Integer)
' Kadmo Generated Code Section
	If kd_PreValidate(dsPRICE_BREAK, Action, Save) Then
		Exit Sub
	End If


End Sub

Sub dsPRICE_BREAK_Reposition()
' Kadmo Generated Code Section
	If nNoRepos Then Exit Sub


End Sub

Sub grdPRICE_BREAK_Change()
' Kadmo Generated Code Section
	bPRICE_BREAKBind = True
	kd_SetEditMode dsPRICE_BREAK

End Sub

